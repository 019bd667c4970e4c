#!/usr/bin/python3
"""Drives the Standalone's window the way a user does, on a private X server.

Starts Xvfb and the Standalone (with a temporary HOME), finds the panel on the
screen, then with xdotool turns the REVERB knob, clicks HALL on the selector,
presses the footswitch, opens FILE > Save Preset As..., types a name and presses
SAVE. It checks that the preset file holds the chosen values and that screenshots
taken before and after differ where the controls changed and nowhere else.

Usage: window_test.py STANDALONE PANEL_PNG OUTPUT_DIR
Exit status 77 (skipped) when Xvfb, xdotool or Pillow is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

SKIP = 77

try:
    from PIL import Image, ImageChops, ImageGrab
except ImportError:
    print("Pillow is missing: skipped")
    sys.exit(SKIP)

# Panel coordinates of what the test touches (the panel is 325 x 454).
PANEL_W, PANEL_H = 325, 454
REVERB_KNOB = (16, 122, 64, 64)
SELECTOR = (8, 229, 159, 136)
HALL_CAPTION = (8 + 105 + 27, 229 + 16 + 6)  # caption area (105, 16, 54, 13) in the selector
FOOTSWITCH = (238, 357, 55, 96)
STEREO_SWITCH = (265, 63, 53, 20)
FILE_BUTTON = (4, 3, 60, 29)
PRESET_MENU = (67, 3, 192, 26)
SAVE_BUTTON = (179, 336, 132, 51)
FILE_NAME_BOX = (170, 318)  # the browser's file name field, along the bottom of its list area
CHILD_AREAS = [FILE_BUTTON, (262, 3, 58, 29), PRESET_MENU, (105, 37, 37, 19), (165, 33, 70, 24), FOOTSWITCH,
               STEREO_SWITCH, REVERB_KNOB, (92, 122, 64, 64), (169, 122, 64, 64), (245, 122, 64, 64), SELECTOR]


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw).stdout.strip()


def centre(area):
    x, y, w, h = area
    return x + w // 2, y + h // 2


def inside(point, area):
    x, y, w, h = area
    return x <= point[0] < x + w and y <= point[1] < y + h


class Session:
    def __init__(self, standalone, panel_png, out_dir):
        self.standalone = standalone
        self.panel = Image.open(panel_png).convert("RGB")
        self.out_dir = out_dir
        self.home = tempfile.mkdtemp(prefix="ambrel-window-home-")
        self.xvfb = None
        self.app = None
        self.display = None
        self.origin = None

    # --- X server and application -------------------------------------------------
    def start(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                     pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            self.display = ":" + f.readline().strip()
        env = dict(os.environ, HOME=self.home, DISPLAY=self.display, XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        env.pop("XDG_DOCUMENTS_DIR", None)
        self.env = env
        self.app = subprocess.Popen([self.standalone], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        for p in (self.app, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.home, ignore_errors=True)

    def xdo(self, *args):
        return run("xdotool", *map(str, args), env=self.env)

    def grab(self):
        return ImageGrab.grab(xdisplay=self.display).convert("RGB")

    # --- finding the panel ------------------------------------------------------------
    def background_points(self):
        points = []
        for y in range(40, PANEL_H - 4, 23):
            for x in range(3, PANEL_W - 3, 29):
                if not any(inside((x, y), a) for a in CHILD_AREAS + [(15, 379, 109, 58)]):
                    points.append((x, y))
        return points

    def find_panel(self, timeout=20.0):
        points = self.background_points()
        expected = [self.panel.getpixel(p) for p in points]
        deadline = time.time() + timeout
        while time.time() < deadline:
            shot = self.grab()
            px = shot.load()
            for oy in range(0, shot.height - PANEL_H + 1):
                for ox in range(0, shot.width - PANEL_W + 1):
                    if px[ox + points[0][0], oy + points[0][1]] != expected[0]:
                        continue
                    if all(close(px[ox + p[0], oy + p[1]], e) for p, e in zip(points, expected)):
                        self.origin = (ox, oy)
                        return shot
            time.sleep(0.5)
        raise AssertionError("the panel did not appear on the screen")

    # --- acting like a user ----------------------------------------------------------
    def at(self, point):
        return self.origin[0] + point[0], self.origin[1] + point[1]

    def click(self, point):
        x, y = self.at(point)
        self.xdo("mousemove", "--sync", x, y)
        time.sleep(0.1)
        self.xdo("click", 1)
        time.sleep(0.4)

    def drag(self, start, dy, steps=12):
        x, y = self.at(start)
        self.xdo("mousemove", "--sync", x, y)
        self.xdo("mousedown", 1)
        for i in range(1, steps + 1):
            time.sleep(0.03)
            self.xdo("mousemove", "--sync", x, y + dy * i // steps)
        time.sleep(0.1)
        self.xdo("mouseup", 1)
        time.sleep(0.4)

    def type_text(self, text):
        self.xdo("type", "--delay", 60, text)
        time.sleep(0.3)


def close(a, b, tolerance=3):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def panel_of(shot, origin):
    return shot.crop((origin[0], origin[1], origin[0] + PANEL_W, origin[1] + PANEL_H))


def changed(before, after, area):
    x, y, w, h = area
    box = (x, y, x + w, y + h)
    return ImageChops.difference(before.crop(box), after.crop(box)).getbbox() is not None


def read_preset(path):
    root = ET.parse(path).getroot()
    properties = root.find("Properties")
    assert properties is not None, "no Properties in " + path
    return {v.get("property"): (v.text or "").strip() for v in properties.findall("Value")}


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print(tool + " is missing: skipped")
            return SKIP
    standalone, panel_png, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)

    s = Session(standalone, panel_png, out_dir)
    try:
        s.start()
        first = s.find_panel()
        time.sleep(1.0)  # the first refresh ticks
        before = panel_of(s.grab(), s.origin)
        before.save(os.path.join(out_dir, "window-before.png"))
        print("panel at", s.origin, "on display", s.display)

        # Reverb knob up, HALL on the selector, footswitch pressed.
        s.drag(centre(REVERB_KNOB), -60)
        s.click(HALL_CAPTION)
        s.click(centre(FOOTSWITCH))
        time.sleep(0.5)
        after = panel_of(s.grab(), s.origin)
        after.save(os.path.join(out_dir, "window-after.png"))

        for name, area in (("reverb knob", REVERB_KNOB), ("selector", SELECTOR), ("footswitch", FOOTSWITCH)):
            assert changed(before, after, area), name + " looks the same after it was used"
        for name, area in (("stereo switch", STEREO_SWITCH), ("tone knob", (92, 122, 64, 64)),
                           ("panel corner", (0, 300, 8, 150))):
            assert not changed(before, after, area), name + " changed although nobody touched it"

        # FILE > Save Preset As..., a name, SAVE.
        s.click(centre(FILE_BUTTON))
        s.xdo("key", "Down", "Down", "Return")
        time.sleep(0.8)
        browser = panel_of(s.grab(), s.origin)
        browser.save(os.path.join(out_dir, "window-browser.png"))
        assert changed(after, browser, (12, 59, 300, 275)), "the save browser did not open"
        s.click(FILE_NAME_BOX)
        s.type_text("Lush")
        s.click(centre(SAVE_BUTTON))
        time.sleep(0.8)

        preset = os.path.join(s.home, "Documents", "Halvik", "Presets", "AmbrelHX2710", "Lush.krvp")
        deadline = time.time() + 5
        while not os.path.isfile(preset) and time.time() < deadline:
            time.sleep(0.2)
        assert os.path.isfile(preset), "no preset written at " + preset
        values = read_preset(preset)
        print("saved:", values)
        assert values.get("reverbType") == "1", "HALL (algorithm 1) was not chosen"
        assert float(values.get("reverb", "0")) > 0.6, "the reverb knob was not turned up"
        assert values.get("onBypass") == "false", "the footswitch was not pressed"

        final = panel_of(s.grab(), s.origin)
        final.save(os.path.join(out_dir, "window-final.png"))
        assert changed(after, final, PRESET_MENU), "the preset label does not show the saved preset"
        for name, area in (("browser area", (12, 200, 300, 100)), ("reverb knob", REVERB_KNOB), ("footswitch", FOOTSWITCH)):
            assert not changed(after, final, area), name + ": the panel did not come back as it was"
        print("window test passed")
        return 0
    finally:
        s.stop()


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""The Standalone at a panel size of 200 % on a private X server.

Starts Xvfb (at 192 dpi) and the Standalone with a temporary HOME whose settings
ask for 200 %, finds the panel drawn at twice its size on the screen, and measures
how sharp it is: the median 10-90 % ramp width of the strong edges in the knob
captions, the knob scales and the selector captions, in screen pixels, against the
same measure on the 1x panel image. Then it checks that the hit areas grew with the
art (the footswitch, the REVERB knob and the HALL caption react to presses at twice
their panel coordinates, and only there) and that a right-click on the panel opens
the panel size menu, that hovering a knob shows its value in the readout strip below
the knobs and changes nothing else, and that choosing 100 % in the menu shrinks the
window to the 1x panel and is remembered. The screenshots are written to OUTPUT_DIR.

Usage: hidpi_test.py STANDALONE PANEL_PNG PANEL_2X_PNG OUTPUT_DIR
Exit status 77 (skipped) when Xvfb, xdotool or Pillow is missing.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SKIP = 77

try:
    from PIL import Image, ImageChops, ImageGrab
except ImportError:
    print("Pillow is missing: skipped")
    sys.exit(SKIP)

SCALE = 2
PANEL_W, PANEL_H = 325, 454
FOOTSWITCH = (238, 357, 55, 96)
REVERB_KNOB = (16, 122, 64, 64)
WET_LEVEL_KNOB = (169, 122, 64, 64)
READOUT = (14, 188, 297, 16)
SELECTOR = (8, 229, 159, 136)
HALL_CAPTION = (8 + 105 + 27, 229 + 16 + 6)
# Where the sharpness is measured: printed captions, the knob scales, selector captions.
RAMP_AREAS = [(10, 102, 305, 14), (16, 122, 64, 64), (245, 122, 64, 64), (103, 229, 60, 80)]
SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="panelSizePercent" val="200"/>
</PROPERTIES>
"""


def brightness(p):
    return (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0


def edge_ramps(image, area, min_contrast=0.3):
    """10-90 % widths of every monotonic rise or fall by min_contrast along the rows."""
    x0, y0, w, h = area
    px = image.load()
    widths = []
    for y in range(y0, y0 + h):
        row = [brightness(px[x, y]) for x in range(x0, x0 + w)]
        for v in (row, row[::-1]):
            start = 0
            while start + 1 < len(v):
                end = start
                while end + 1 < len(v) and v[end + 1] >= v[end]:
                    end += 1
                lo, hi = v[start], v[end]
                if end > start and hi - lo >= min_contrast:
                    def crossing(level):
                        for i in range(start, end):
                            if v[i + 1] >= level and v[i + 1] > v[i]:
                                return i + (level - v[i]) / (v[i + 1] - v[i])
                        return end
                    widths.append(crossing(lo + 0.9 * (hi - lo)) - crossing(lo + 0.1 * (hi - lo)))
                start = end + 1
    return widths


def scaled(area, k=SCALE):
    return tuple(v * k for v in area)


def close(a, b, tolerance=6):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class Session:
    def __init__(self, standalone):
        self.standalone = standalone
        self.home = tempfile.mkdtemp(prefix="ambrel-hidpi-home-")
        self.xvfb = self.app = self.display = self.origin = None

    def start(self):
        settings = os.path.join(self.home, ".config", "Halvik")
        os.makedirs(settings)
        with open(os.path.join(settings, "AmbrelHX2710.settings"), "w") as f:
            f.write(SETTINGS)
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1600x1200x24", "-dpi", "192",
                                      "-nolisten", "tcp"], pass_fds=[write_fd], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            self.display = ":" + f.readline().strip()
        self.env = dict(os.environ, HOME=self.home, DISPLAY=self.display,
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        self.env.pop("XDG_DOCUMENTS_DIR", None)
        self.app = subprocess.Popen([self.standalone], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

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
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True, capture_output=True, text=True).stdout

    def grab(self):
        return ImageGrab.grab(xdisplay=self.display).convert("RGB")

    def find_panel(self, panel2x, timeout=20.0):
        # Points of the bare coat and print (no control sits there), at 2x.
        points = [(x * SCALE + 1, y * SCALE + 1) for (x, y) in
                  [(20, 45), (300, 45), (40, 95), (200, 95), (90, 110), (30, 238), (200, 215), (262, 282),
                   (180, 300), (150, 440), (10, 300), (300, 330)]]
        expected = [panel2x.getpixel(p) for p in points]
        deadline = time.time() + timeout
        while time.time() < deadline:
            shot = self.grab()
            px = shot.load()
            for oy in range(0, shot.height - PANEL_H * SCALE + 1):
                for ox in range(0, shot.width - PANEL_W * SCALE + 1):
                    if not close(px[ox + points[0][0], oy + points[0][1]], expected[0]):
                        continue
                    if all(close(px[ox + p[0], oy + p[1]], e) for p, e in zip(points, expected)):
                        self.origin = (ox, oy)
                        return shot
            time.sleep(0.5)
        raise AssertionError("the panel at 200 % did not appear on the screen")

    def find_panel_at(self, panel, scale, timeout):
        """True once `panel` (an image of the panel at `scale`) shows on the screen."""
        points = [(x * scale + scale // 2, y * scale + scale // 2) for (x, y) in
                  [(20, 45), (300, 45), (40, 95), (200, 95), (30, 238), (200, 215), (180, 300), (150, 440)]]
        expected = [panel.getpixel(p) for p in points]
        deadline = time.time() + timeout
        while time.time() < deadline:
            shot = self.grab()
            px = shot.load()
            for oy in range(0, shot.height - PANEL_H * scale + 1):
                for ox in range(0, shot.width - PANEL_W * scale + 1):
                    if close(px[ox + points[0][0], oy + points[0][1]], expected[0]) and \
                            all(close(px[ox + p[0], oy + p[1]], e) for p, e in zip(points, expected)):
                        return True
            time.sleep(0.5)
        return False

    def at(self, panel_point):
        return self.origin[0] + panel_point[0] * SCALE, self.origin[1] + panel_point[1] * SCALE

    def panel(self, shot):
        x, y = self.origin
        return shot.crop((x, y, x + PANEL_W * SCALE, y + PANEL_H * SCALE))

    def click(self, panel_point, button=1):
        x, y = self.at(panel_point)
        self.xdo("mousemove", "--sync", x, y)
        time.sleep(0.1)
        self.xdo("click", button)
        time.sleep(0.5)

    def drag(self, panel_point, dy):
        x, y = self.at(panel_point)
        self.xdo("mousemove", "--sync", x, y)
        self.xdo("mousedown", 1)
        for i in range(1, 13):
            time.sleep(0.03)
            self.xdo("mousemove", "--sync", x, y + dy * i // 12)
        time.sleep(0.1)
        self.xdo("mouseup", 1)
        time.sleep(0.4)

    def park(self):
        self.xdo("mousemove", "--sync", 2, 2)
        time.sleep(0.4)


def changed_boxes(before, after):
    box = ImageChops.difference(before, after).getbbox()
    return box


def inside(box, area):
    x, y, w, h = scaled(area)
    return box[0] >= x and box[1] >= y and box[2] <= x + w and box[3] <= y + h


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print(tool + " is missing: skipped")
            return SKIP
    standalone, panel_png, panel2x_png, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    panel1x = Image.open(panel_png).convert("RGB")
    panel2x = Image.open(panel2x_png).convert("RGB")

    s = Session(standalone)
    try:
        s.start()
        shot = s.find_panel(panel2x)
        s.park()
        shot = s.grab()
        shot.save(os.path.join(out_dir, "hidpi-window.png"))
        panel = s.panel(shot)
        panel.save(os.path.join(out_dir, "hidpi-panel.png"))

        failures = []
        for area in RAMP_AREAS:
            one = statistics.median(edge_ramps(panel1x, area))
            two = statistics.median(edge_ramps(panel, scaled(area)))
            print("ramp %s: 1x %.2f px, on screen at 200 %% %.2f px (%.2f panel px)" % (area, one, two, two / SCALE))
            if two > one * 1.25:
                failures.append("edges in %s are blurred: %.2f px against %.2f at 1x" % (area, two, one))

        # Hit areas: each press at twice the panel coordinates changes its control only.
        for name, act, area in [
            ("footswitch", lambda: s.click((FOOTSWITCH[0] + 27, FOOTSWITCH[1] + 60)), FOOTSWITCH),
            ("REVERB knob", lambda: s.drag((48, 154), -60), REVERB_KNOB),
            ("HALL caption", lambda: s.click(HALL_CAPTION), SELECTOR),
        ]:
            before = s.panel(s.grab())
            act()
            s.park()
            after = s.panel(s.grab())
            box = changed_boxes(before, after)
            print("%s: changed %s" % (name, box))
            if box is None:
                failures.append("a press on the %s at 200 %% changed nothing" % name)
            elif not inside(box, area):
                failures.append("a press on the %s at 200 %% changed %s, outside %s" % (name, box, scaled(area)))

        # Hovering a knob shows its value below the knobs, and only there.
        before = s.panel(s.grab())
        x, y = s.at((WET_LEVEL_KNOB[0] + 32, WET_LEVEL_KNOB[1] + 32))
        s.xdo("mousemove", "--sync", x, y)
        time.sleep(0.5)
        hovered = s.grab()
        hovered.save(os.path.join(out_dir, "hidpi-readout-window.png"))
        s.panel(hovered).save(os.path.join(out_dir, "hidpi-readout.png"))
        box = changed_boxes(before, s.panel(hovered))
        print("hovering WET LEVEL: changed %s" % (box,))
        if box is None or not inside(box, READOUT):
            failures.append("hovering WET LEVEL changed %s, not the readout strip %s" % (box, scaled(READOUT)))
        s.park()

        # The panel size menu on a right-click where no control is.
        before = s.grab()
        s.click((300, 300), button=3)
        menu = s.grab()
        menu.save(os.path.join(out_dir, "hidpi-size-menu.png"))
        if ImageChops.difference(before, menu).getbbox() is None:
            failures.append("a right-click on the panel opened nothing")

        # Choosing 100 % there shrinks the window to the 1x panel and is remembered.
        s.xdo("key", "Down", "Return")
        time.sleep(1.0)
        if not s.find_panel_at(panel1x, 1, timeout=10.0):
            failures.append("choosing 100 % did not show the panel at its 1x size")
        with open(os.path.join(s.home, ".config", "Halvik", "AmbrelHX2710.settings")) as f:
            if 'val="100"' not in f.read():
                failures.append("the choice of 100 % was not remembered")

        for f in failures:
            print("FAIL: " + f)
        return 1 if failures else 0
    finally:
        s.stop()


if __name__ == "__main__":
    sys.exit(main())

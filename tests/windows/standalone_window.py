#!/usr/bin/python3
"""Opens the Windows Standalone under Wine on a private X server and checks its panel
by screenshot: the panel image is on the screen (found by its own pixels, as the Linux
window test finds it) and the knob strips are drawn, so the embedded PNG images were
decoded. Saves the panel as standalone-panel.png in OUTPUT_DIR.

Usage: standalone_window.py STANDALONE_EXE PANEL_PNG OUTPUT_DIR
Run with WINEPREFIX pointing at a temporary prefix. Exit status 77 (skipped) when Xvfb,
xdotool, Pillow or wine is missing.
"""
import os
import shutil
import subprocess
import sys

SKIP = 77
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
import window_test  # noqa: E402  (exits 77 itself without Pillow)


class WineSession(window_test.Session):
    """The Linux test's session, with the program started in Wine."""

    def start(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten",
                                      "tcp"], pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            self.display = ":" + f.readline().strip()
        self.env = dict(os.environ, DISPLAY=self.display, WINEDEBUG="-all")
        self.app = subprocess.Popen(["wine", self.standalone], env=self.env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    for tool in ("Xvfb", "xdotool", "wine"):
        if shutil.which(tool) is None:
            print(f"{tool} is missing: skipped")
            return SKIP
    if not os.environ.get("WINEPREFIX"):
        print("WINEPREFIX is not set: the test never runs in the user's own Wine prefix")
        return 2
    standalone, panel_png, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)

    s = WineSession(standalone, panel_png, out_dir)
    try:
        s.start()
        shot = s.find_panel(timeout=120.0)  # Wine's start is slow
        panel = window_test.panel_of(shot, s.origin)
        panel.save(os.path.join(out_dir, "standalone-panel.png"))
        # The knob strips are images of their own: a drawn knob has many shades.
        for name, area in (("reverb knob", window_test.REVERB_KNOB), ("selector", window_test.SELECTOR)):
            x, y, w, h = area
            colours = panel.crop((x, y, x + w, y + h)).getcolors(maxcolors=1 << 16) or []
            print(f"{name}: {len(colours)} colours")
            assert len(colours) > 32, f"the {name} is not drawn (its image did not load)"
        print("standalone window test passed: the panel and its images are on the screen")
        return 0
    finally:
        s.stop()
        # Ends what the program left running in this test's prefix.
        subprocess.run(["wineserver", "-k"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    sys.exit(main())

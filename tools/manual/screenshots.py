#!/usr/bin/python3
"""The window pictures of the manual and the README, taken from the Standalone on a
private X server in a state a user would see: the factory bank in the preset folder,
a factory preset loaded, a knob's value shown.

  docs/screenshots/panel.png         the panel at 100 %, "Vocal Plate" loaded, the
                                     REVERB knob hovered
  docs/screenshots/save-browser.png  FILE > Save Preset As... inside Presets/Plate with
                                     a name typed
  docs/screenshots/panel-200.png     the same panel at 200 % (the manual's cover)
  docs/screenshots/save-browser-200.png  the Save As browser at 200 %

Usage: screenshots.py STANDALONE SOURCE_DIR
(`cmake --build build --target ambrel-screenshots`). Needs Xvfb, xdotool and Pillow.
"""
import os
import shutil
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))


def load_sessions(source):
    sys.path.insert(0, os.path.join(source, "tests", "window"))
    import hidpi_test
    import window_test
    return window_test, hidpi_test


def stock_presets(home, source):
    """The factory bank in the preset folder, as the installation puts it there."""
    target = os.path.join(home, "Documents", "Halvik", "Presets", "AmbrelHX2710")
    shutil.copytree(os.path.join(source, "resources", "presets"), target)


def load_vocal_plate(click, xdo):
    """Opens the preset display's menu and walks it to Plate > Vocal Plate."""
    click((163, 16))
    time.sleep(0.6)
    # The menu lists the folders Hall, Plate, Room, Shimmer, Spring; Plate's sub-menu
    # lists its six presets alphabetically (Ambient, Dark, Piano, Short, Snare, Vocal),
    # the first one highlighted as it opens.
    xdo("key", "Down", "Down", "Right")
    time.sleep(0.3)
    xdo("key", *(["Down"] * 5), "Return")
    time.sleep(0.8)


def open_save_as_in_plate(click, xdo, type_text, at):
    """FILE > Save Preset As..., into the Plate folder (the list's second row), a name."""
    click((34, 17))
    xdo("key", "Down", "Down", "Return")
    time.sleep(0.8)
    x, y = at((60, 88 + 22 + 11))
    xdo("mousemove", "--sync", x, y)
    xdo("click", "--repeat", "2", "--delay", "80", "1")
    time.sleep(0.8)
    click((170, 318))
    type_text("My Vocal Plate")
    time.sleep(0.3)
    xdo("mousemove", "--sync", 2, 2)
    time.sleep(0.6)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    standalone, source = sys.argv[1:]
    shots = os.path.join(source, "docs", "screenshots")
    window_test, hidpi_test = load_sessions(source)

    # 100 %: the panel, then the Save As browser.
    s = window_test.Session(standalone, os.path.join(source, "resources", "panel.png"), shots)
    try:
        stock_presets(s.home, source)
        s.start()
        s.find_panel()
        time.sleep(1.0)
        load_vocal_plate(s.click, s.xdo)
        x, y = s.at((48, 154))
        s.xdo("mousemove", "--sync", x, y)
        time.sleep(0.6)
        window_test.panel_of(s.grab(), s.origin).save(os.path.join(shots, "panel.png"))

        open_save_as_in_plate(s.click, s.xdo, s.type_text, s.at)
        window_test.panel_of(s.grab(), s.origin).save(os.path.join(shots, "save-browser.png"))
    finally:
        s.stop()

    # 200 %: the same panel, for the manual's cover.
    s = hidpi_test.Session(standalone)
    try:
        stock_presets(s.home, source)
        s.start()
        s.find_panel(hidpi_test.Image.open(os.path.join(source, "resources", "panel@2x.png")).convert("RGB"))
        time.sleep(1.0)
        load_vocal_plate(s.click, s.xdo)
        x, y = s.at((48, 154))
        s.xdo("mousemove", "--sync", x, y)
        time.sleep(0.6)
        s.panel(s.grab()).save(os.path.join(shots, "panel-200.png"))
        open_save_as_in_plate(s.click, s.xdo, lambda text: s.xdo("type", "--delay", 60, text), s.at)
        s.panel(s.grab()).save(os.path.join(shots, "save-browser-200.png"))
    finally:
        s.stop()
    print("pictures written to", shots)
    return 0


if __name__ == "__main__":
    sys.exit(main())

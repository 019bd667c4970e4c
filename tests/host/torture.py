#!/usr/bin/python3
"""Runs `ambrel-hostcheck --torture` on a private X server, so that the plug-in
windows open and close as well, and fails when the run fails or its output holds
a framework assertion or a sanitizer report (the plug-ins print those and go on).

Without Xvfb the run goes ahead without a display and leaves the windows out.

Usage: torture.py HOSTCHECK VST3_BUNDLE LV2_BUNDLE LV2_URI
"""
import os
import shutil
import subprocess
import sys

# JUCE's jassert in debug builds (and in the host, built with JUCE_LOG_ASSERTIONS),
# ThreadSanitizer, AddressSanitizer and UndefinedBehaviorSanitizer reports.
FAILURE_MARKS = ("JUCE Assertion failure", "Sanitizer:", "runtime error:")


def start_xvfb():
    if shutil.which("Xvfb") is None:
        return None, None
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        number = f.readline().strip()
    if not number:
        xvfb.wait()
        return None, None
    return xvfb, ":" + number


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    hostcheck, vst3, lv2, uri = sys.argv[1:]

    env = dict(os.environ)
    env.pop("DISPLAY", None)  # never the developer's own screen
    xvfb, display = start_xvfb()
    if display:
        env["DISPLAY"] = display
    else:
        print("Xvfb is missing: the plug-in windows are left out")

    try:
        run = subprocess.run([hostcheck, "--torture", vst3, lv2, uri], env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True, errors="replace")
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()

    sys.stdout.write(run.stdout)
    marked = [line for line in run.stdout.splitlines() if any(mark in line for mark in FAILURE_MARKS)]
    if marked:
        print("FAILED: %d assertion or sanitizer lines, the first: %s" % (len(marked), marked[0]))
        return 1
    if run.returncode != 0:
        print("FAILED: exit status %d" % run.returncode)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The LV2 plug-in in Ardour 7, headless (ardour7-lua, ardour7-export, dummy backend).

Builds a session with a deterministic test source and the plug-in, then checks that
  - Ardour holds the values the session set on the plug-in's parameters (not 0.000),
    after closing and reopening the session;
  - two exports of the same saved session are identical, sample for sample;
  - automation written on the plug-in's reverb parameter plays back: the export of the
    automated session equals the plain one before the automation's step and differs
    after it.
Exit 77 (skipped) when Ardour's command-line tools are not installed.

Usage: ardour_session.py LV2_BUNDLE_PARENT_DIR LV2_URI
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = ("ardour7-lua", "ardour7-export")


def run(cmd, env, attempts=3):
    """Runs an Ardour tool; its teardown occasionally crashes after the work is done,
    so a crashed step is retried."""
    output = ""
    for attempt in range(attempts):
        try:
            p = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               text=True, errors="replace", timeout=120)
            output = p.stdout
            if p.returncode == 0:
                return output
            print(f"{os.path.basename(cmd[0])} exited with {p.returncode} (attempt {attempt + 1})")
        except subprocess.TimeoutExpired as e:
            output = e.stdout.decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
            print(f"{os.path.basename(cmd[0])} hung (attempt {attempt + 1})")
    sys.exit(f"{' '.join(cmd)} keeps failing:\n{output[-3000:]}")


def make_session(directory, env, automate):
    env = dict(env, AMBREL_SESSION_DIR=directory, AMBREL_AUTOMATE="1" if automate else "0")
    out = run(["ardour7-lua", os.path.join(HERE, "make_session.lua")], env)
    if "session ready" not in out:
        sys.exit("the session was not made:\n" + out[-3000:])
    path = os.path.join(directory, "test.ardour")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text, n = re.subn(r'name="range1"([^>]*)flags="IsRangeMarker"', r'name="session"\1flags="IsSessionRange"', text)
    if n != 1:
        sys.exit("no range marker to turn into the session range")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def read_values(directory, env):
    out = run(["ardour7-lua", os.path.join(HERE, "read_values.lua")], dict(env, AMBREL_SESSION_DIR=directory))
    values = {m.group(1): float(m.group(2)) for m in re.finditer(r"^value (\w+) ([-0-9.]+)$", out, re.M)}
    automated = set(re.findall(r"^automation (\w+) ", out, re.M))
    return values, automated


def export(directory, env, name):
    """Exports the saved session from a fresh copy of its folder each attempt: a crashed
    export leaves crash-recovery files behind that the next load would pick up."""
    target = os.path.join(os.path.dirname(directory), name)
    work = directory + ".export"
    for attempt in range(3):
        shutil.rmtree(work, ignore_errors=True)
        shutil.copytree(directory, work)
        try:
            p = subprocess.run(["ardour7-export", "-b", "float", "-o", target, work, "test"], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
            if p.returncode == 0:
                with open(target, "rb") as f:
                    return f.read()
            print(f"ardour7-export exited with {p.returncode} (attempt {attempt + 1})")
        except subprocess.TimeoutExpired:
            print(f"ardour7-export hung (attempt {attempt + 1})")
    sys.exit("ardour7-export keeps failing")


def frames(data):
    """The float samples of a WAVE file's data chunk, as 4-byte groups."""
    pos = 12
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], int.from_bytes(data[pos + 4:pos + 8], "little")
        if cid == b"data":
            body = data[pos + 8:pos + 8 + size]
            return [body[i:i + 8] for i in range(0, len(body) - 7, 8)]  # stereo frames
        pos += 8 + size + (size & 1)
    sys.exit("no data chunk in the export")


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return None if len(a) == len(b) else min(len(a), len(b))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    missing = [t for t in TOOLS if shutil.which(t) is None]
    if missing:
        print("SKIPPED: Ardour's command-line tools are not installed (" + ", ".join(missing) + ")")
        return 77
    bundle_dir, uri = sys.argv[1], sys.argv[2]

    with tempfile.TemporaryDirectory(prefix="ambrel-ardour-") as home:
        config = os.path.join(home, ".config")
        scripts = os.path.join(config, "ardour7", "scripts")
        os.makedirs(scripts)
        shutil.copy(os.path.join(HERE, "burst.lua"), scripts)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=config, LV2_PATH=bundle_dir, AMBREL_URI=uri)
        env.pop("DISPLAY", None)

        plain, automated = os.path.join(home, "plain"), os.path.join(home, "automated")
        make_session(plain, env, automate=False)
        make_session(automated, env, automate=True)

        values, automated_ports = read_values(plain, env)
        expected = {"onBypass": 1.0, "reverbType": 0.5, "stereoOn": 0.0, "reverb": 0.3, "tone": 0.5,
                    "wetLevel": 0.5, "dryLevel": 0.5}
        failures = []
        for name, value in expected.items():
            if name not in values or abs(values[name] - value) > 1e-6:
                failures.append(f"{name}: Ardour holds {values.get(name)}, the session set {value}")
        _, automated_ports = read_values(automated, env)
        if automated_ports != {"reverb"}:
            failures.append(f"automated ports after reopening: {sorted(automated_ports)}, expected ['reverb']")

        first = frames(export(plain, env, "first.wav"))
        second = frames(export(plain, env, "second.wav"))
        peak = max(abs(int.from_bytes(f[:4], "little", signed=True)) for f in first[::97])
        if not first or peak == 0:
            failures.append("the export is silent")
        diff = first_difference(first, second)
        if diff is not None:
            failures.append(f"two exports of the same session differ from frame {diff} on")

        moved = frames(export(automated, env, "automated.wav"))
        diff = first_difference(first, moved)
        step = 96000
        if diff is None:
            failures.append("the automation on reverb changed nothing")
        elif diff < step:
            failures.append(f"the automated export differs from frame {diff}, before the automation moves at {step}")

        print(f"values: {values}")
        print(f"exports: {len(first)} frames; automated export departs at frame {diff}")
        for f in failures:
            print("FAIL: " + f)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env bash
# The Windows installer, silently under Wine: installs over a user's presets, puts
# every file where it belongs, registers its uninstaller, and the silent uninstall
# removes the program and the plug-in but leaves the user's presets.
#
# Usage: installer.sh <AmbrelHX2710-<version>-win64-setup.exe> <factory bank folder>
# Runs in the Wine prefix WINEPREFIX with HOME pointing at a temporary folder (Wine
# links the Windows documents folder to HOME's): refuses to run without both.
set -euo pipefail

setup="${1:?usage: installer.sh <setup.exe> <bank folder>}"
bank="${2:?usage: installer.sh <setup.exe> <bank folder>}"
[ -n "${WINEPREFIX:-}" ] || { echo "WINEPREFIX is not set: refusing to use the user's own Wine prefix"; exit 2; }
command -v wine >/dev/null || { echo "wine is missing: skipped"; exit 77; }
export WINEDEBUG=-all

passes=0
failures=0
check() # <description> <command...>
{
    local what="$1"
    shift
    if "$@"; then
        echo "ok   $what"
        passes=$((passes + 1))
    else
        echo "FAIL $what"
        failures=$((failures + 1))
    fi
}

wineboot --init >/dev/null 2>&1 || true
drive_c="$WINEPREFIX/drive_c"
documents="$(find "$drive_c/users" -mindepth 2 -maxdepth 2 -name Documents ! -path '*/Public/*' | head -1)"
[ -n "$documents" ] || { echo "no documents folder in the Wine prefix"; exit 1; }
presets="$documents/Halvik/Presets/AmbrelHX2710"
vst3="$drive_c/Program Files/Common Files/VST3/AmbrelHX2710.vst3"
program="$drive_c/Program Files/Halvik/AmbrelHX2710"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\AmbrelHX2710'

# A user's own preset, and one of theirs under a factory preset's name.
mkdir -p "$presets/Room"
echo "the user's own" >"$presets/Mine.krvp"
echo "the user's edit" >"$presets/Room/Vocal Booth.krvp"

wine "$setup" /S
wineserver -w

check "the VST3 module is in Common Files\\VST3" test -f "$vst3/Contents/x86_64-win/AmbrelHX2710.vst3"
check "the Standalone is in Program Files" test -f "$program/Ambrel HX2710.exe"
check "the renderer is in Program Files" test -f "$program/ambrel-render.exe"
check "the uninstaller is in Program Files" test -f "$program/Uninstall.exe"
check "the user manual is in Documents\\Halvik\\User Manuals" test -f "$documents/Halvik/User Manuals/AmbrelHX2710 Manual.pdf"
bank_count="$(find "$bank" -name '*.krvp' | wc -l)"
installed_count="$(find "$presets" -name '*.krvp' ! -name Mine.krvp | wc -l)"
check "every factory preset is in the preset folder ($installed_count of $bank_count)" test "$installed_count" -eq "$bank_count"
check "the user's preset under a factory name is kept" grep -qx "the user's edit" "$presets/Room/Vocal Booth.krvp"
check "the uninstaller is registered" wine reg query "$key" /v UninstallString >/dev/null 2>&1
check "the installed renderer runs" wine "$program/ambrel-render.exe" --help >/dev/null 2>&1

wine "$program/Uninstall.exe" /S
wineserver -w

check "the uninstall removes the VST3" test ! -e "$vst3"
check "the uninstall removes the program folder" test ! -e "$program"
check "the uninstall removes its registry entry" bash -c "! wine reg query '$key' >/dev/null 2>&1"
check "the uninstall leaves the user's presets" grep -qx "the user's own" "$presets/Mine.krvp"
check "the uninstall leaves the factory presets" test -f "$presets/Hall/$(ls "$bank/Hall" | head -1)"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]

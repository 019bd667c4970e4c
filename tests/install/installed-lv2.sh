#!/usr/bin/env bash
# lv2info (lilv) finds and loads the LV2 bundle `cmake --install` leaves in a temporary
# home folder, on lilv's default search path (~/.lv2, then the system folders).
# Usage: installed-lv2.sh BUILD_DIR URI
set -euo pipefail
build_dir=$1
uri=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
command -v lv2info > /dev/null || { echo "FAIL: lv2info missing (lilv-utils, see tools/setup.sh)" >&2; exit 1; }
env -u XDG_CONFIG_HOME -u DESTDIR HOME="$home" cmake --install "$build_dir" --prefix "$home" > /dev/null
info=$(env -u LV2_PATH HOME="$home" lv2info "$uri") || { echo "FAIL: lv2info cannot load $uri from $home/.lv2" >&2; exit 1; }
for expected in "Name: *Ambrel HX2710" "Class: *Reverb" "Bundle: *file://$home/.lv2/Ambrel%20HX2710.lv2/" "AudioPort"; do
    grep -q "$expected" <<< "$info" || { echo "FAIL: lv2info shows no '$expected':" >&2; echo "$info" >&2; exit 1; }
done
echo "installed LV2 ok"

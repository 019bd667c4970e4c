#!/usr/bin/env bash
# `cmake --install` into a temporary home folder (HOME and the prefix): the per-user
# layout, the factory bank in the preset folder the plug-in reads (here moved by the
# desktop's user-dirs setting, as JUCE honours it), the user manual where the editor's
# FILE > User Manual opens it, and a preset the user already has under a bank name
# survives, also a second install, which replaces the manual.
# Usage: user-install.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$home/.config" "$home/Dokumente"
echo 'XDG_DOCUMENTS_DIR="$HOME/Dokumente"' > "$home/.config/user-dirs.dirs"
presets="$home/Dokumente/Halvik/Presets/AmbrelHX2710"
mkdir -p "$presets/Plate"
echo "my own vocal plate" > "$presets/Plate/Vocal Plate.krvp"

run_install() { env -u XDG_CONFIG_HOME -u DESTDIR HOME="$home" cmake --install "$build_dir" --prefix "$home" > "$home/install.log" || { cat "$home/install.log"; fail "install failed"; }; }
run_install

arch=$(uname -m)
for f in ".vst3/Ambrel HX2710.vst3/Contents/$arch-linux/Ambrel HX2710.so" \
         ".lv2/Ambrel HX2710.lv2/manifest.ttl" ".lv2/Ambrel HX2710.lv2/dsp.ttl" ".lv2/Ambrel HX2710.lv2/libAmbrel HX2710.so" \
         ".lv2/Ambrel HX2710.lv2/presets.ttl" ".vst3/presets/Halvik/Ambrel HX2710/Plate/Vocal Plate.vstpreset" \
         ".local/bin/ambrel-hx2710" ".local/bin/ambrel-render"; do
    [ -f "$home/$f" ] || fail "missing $f"
done
[ -x "$home/.local/bin/ambrel-hx2710" ] && [ -x "$home/.local/bin/ambrel-render" ] || fail "programs not executable"
[ ! -e "$home/Documents" ] || fail "presets went to ~/Documents although user-dirs names ~/Dokumente"

bank="$source_dir/resources/presets"
expected=$(cd "$bank" && find . -name '*.krvp' | sort)
installed=$(cd "$presets" && find . -name '*.krvp' | sort)
[ "$expected" = "$installed" ] || fail "the preset folder does not hold the bank: $installed"
while IFS= read -r preset; do
    [ "$preset" = "./Plate/Vocal Plate.krvp" ] && continue
    cmp -s "$bank/$preset" "$presets/$preset" || fail "$preset differs from the bank"
done <<< "$expected"
[ "$(cat "$presets/Plate/Vocal Plate.krvp")" = "my own vocal plate" ] || fail "the user's Vocal Plate was replaced"

# The installed renderer finds a bank preset by its name in the preset folder, as the
# plug-in would: the install resolved the documents folder as JUCE does.
state=$(cd "$home" && HOME="$home" "$home/.local/bin/ambrel-render" --preset "Room/Small Drum Room.krvp" --print-state)
grep -qx "reverb 0.08" <<< "$state" || fail "the renderer did not load the installed preset: $state"

# The manual lies in the same documents folder (shown to be JUCE's by the preset found
# above), as AmbrelHX2710AudioProcessorEditor::getUserManualFile() names it.
manual="$home/Dokumente/Halvik/User Manuals/AmbrelHX2710 Manual.pdf"
cmp -s "$build_dir/AmbrelHX2710 Manual.pdf" "$manual" || fail "the manual is not at $manual"
[ "$(head -c 5 "$manual")" = "%PDF-" ] || fail "$manual is not a PDF"
grep -qxF "$manual" "$build_dir/install_manifest.txt" || fail "the install manifest lacks the manual"

# Installing again keeps the user's file and changes no bank file; the manual is ours
# and is replaced.
echo "edited" > "$presets/Hall/Arena.krvp"
echo "an old manual" > "$manual"
run_install
[ "$(cat "$presets/Plate/Vocal Plate.krvp")" = "my own vocal plate" ] || fail "a second install replaced the user's Vocal Plate"
[ "$(cat "$presets/Hall/Arena.krvp")" = "edited" ] || fail "a second install replaced an edited bank preset"
cmp -s "$build_dir/AmbrelHX2710 Manual.pdf" "$manual" || fail "a second install kept an old manual"
echo "per-user install ok"

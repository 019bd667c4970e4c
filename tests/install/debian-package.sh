#!/usr/bin/env bash
# `cpack -G DEB` builds a package with the system layout: plug-ins in /usr/lib/vst3
# and /usr/lib/lv2, programs in /usr/bin, the bank in /usr/share/ambrel-hx2710/presets,
# the user manual in /usr/share/doc/ambrel-hx2710, the bank as VST3 presets in
# /usr/share/vst3/presets/Halvik/Ambrel HX2710, nothing in a home folder.
# Usage: debian-package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build_dir" && cpack -G DEB -B "$out" > "$out/cpack.log") || { cat "$out/cpack.log"; fail "cpack failed"; }
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $out"
[ "$(dpkg-deb -f "${debs[0]}" Package)" = "ambrel-hx2710" ] || fail "wrong package name"

files=$(dpkg-deb -c "${debs[0]}" | grep -v '/$' | sed 's/^.* \.\//\//')
arch=$(uname -m)
for f in "/usr/lib/vst3/Ambrel HX2710.vst3/Contents/$arch-linux/Ambrel HX2710.so" \
         "/usr/lib/lv2/Ambrel HX2710.lv2/manifest.ttl" "/usr/lib/lv2/Ambrel HX2710.lv2/libAmbrel HX2710.so" \
         "/usr/bin/ambrel-hx2710" "/usr/bin/ambrel-render" "/usr/share/doc/ambrel-hx2710/AmbrelHX2710 Manual.pdf"; do
    grep -qxF "$f" <<< "$files" || fail "the package lacks $f"
done
expected=$(cd "$source_dir/resources/presets" && find . -name '*.krvp' | sed 's|^\.|/usr/share/ambrel-hx2710/presets|' | sort)
packaged=$(grep '^/usr/share/ambrel-hx2710/presets/' <<< "$files" | sort)
# The same bank as VST3 presets, where VST3 hosts look for this plug-in's presets.
expected_vst3=$(cd "$source_dir/resources/presets" && find . -name '*.krvp' \
    | sed -e 's|^\.|/usr/share/vst3/presets/Halvik/Ambrel HX2710|' -e 's|\.krvp$|.vstpreset|' | sort)
packaged_vst3=$(grep '^/usr/share/vst3/presets/' <<< "$files" | sort)
[ "$expected_vst3" = "$packaged_vst3" ] || fail "the VST3 presets in the package differ from the bank:
$packaged_vst3"

[ "$expected" = "$packaged" ] || fail "the package's bank differs from resources/presets"
outside=$(grep -v -e '^/usr/lib/vst3/' -e '^/usr/lib/lv2/' -e '^/usr/bin/' -e '^/usr/share/ambrel-hx2710/' \
                 -e '^/usr/share/doc/ambrel-hx2710/' -e '^/usr/share/vst3/presets/Halvik/' <<< "$files" || true)
[ -z "$outside" ] || fail "unexpected files in the package: $outside"
echo "Debian package ok"

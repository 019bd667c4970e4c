#!/usr/bin/env bash
# The aarch64 libraries the renderer links (audio files, and the JUCE modules the
# processor's shared code is built on: fonts, images, ALSA, zlib), as Debian's own
# arm64 packages unpacked into a private folder: nothing is installed on the machine,
# and its own packages and architecture list are not touched. The cross compiler's
# C library (libc6-dev-arm64-cross) stays the one under /usr/aarch64-linux-gnu.
#
# Usage: sysroot.sh <folder>
# The folder is reused as long as its stamp matches this script: a rerun costs nothing.
set -euo pipefail

root="${1:?usage: sysroot.sh <folder>}"
root="$(mkdir -p "$root" && cd "$root" && pwd)"

# The libraries and their -dev packages (headers, pkg-config files and the
# unversioned links the linker takes).
packages=(
    libsndfile1 libsndfile1-dev
    libflac12 libflac-dev libvorbis0a libvorbisenc2 libvorbis-dev libopus0 libopus-dev libogg0 libogg-dev
    libmpg123-0 libmpg123-dev libmp3lame0 libmp3lame-dev
    libfreetype6 libfreetype-dev libbrotli1 libbrotli-dev
    libpng16-16 libpng-dev
    libjpeg62-turbo libjpeg62-turbo-dev
    zlib1g zlib1g-dev
    libasound2 libasound2-dev
)

stamp="$(printf '%s\n' "${packages[@]}" | cat - "$0" | sha256sum | cut -c1-16)"
if [ -f "$root/.stamp" ] && [ "$(cat "$root/.stamp")" = "$stamp" ]; then
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
find "$root" -mindepth 1 -delete

# A private apt configuration that knows only bookworm's arm64 index.
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/debs"
echo "deb [arch=arm64] http://deb.debian.org/debian bookworm main" >"$apt_dir/sources.list"
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=/dev/null"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Architecture=arm64"
    -o "APT::Architectures::=arm64"
    -o "APT::Sandbox::User=root"
)
apt-get -qq "${apt_options[@]}" update
arm64_packages=()
for p in "${packages[@]}"; do
    arm64_packages+=("$p:arm64")
done
(cd "$apt_dir/debs" && apt-get -qq "${apt_options[@]}" download "${arm64_packages[@]}")

for deb in "$apt_dir"/debs/*.deb; do
    dpkg-deb -x "$deb" "$root"
done

# The packages' absolute links (libz.so -> /lib/...) point into the folder instead.
libdir="$root/usr/lib/aarch64-linux-gnu"
find "$root" -type l -lname '/*' | while read -r link; do
    ln -sfn "$root$(readlink "$link")" "$link"
done
[ -e "$libdir/libsndfile.so" ] && [ -e "$libdir/libfreetype.so" ] && [ -e "$libdir/libz.so" ] \
    || { echo "aarch64 libraries: unpacking failed" >&2; exit 1; }

echo "$stamp" >"$root/.stamp"
echo "aarch64 libraries: unpacked in $root"

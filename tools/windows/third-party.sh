#!/usr/bin/env bash
# Cross-builds the libraries that Debian has no MinGW builds of, as static libraries,
# from Debian's own source packages (with Debian's patches applied):
#   libpng1.6      JUCE's PNG decoder (the editor's images)
#   libjpeg-turbo  JUCE's JPEG decoder (compiled into the graphics module; no SIMD,
#                  which would need an assembler and buys nothing for our images)
#   libsndfile     the renderer's audio files (WAV, AIFF, RF64, W64, CAF; built without
#                  the external codecs, so FLAC, Ogg and MP3 are refused by name)
# zlib is Debian's (libz-mingw-w64-dev).
#
# Usage: third-party.sh <prefix>
# The libraries are installed into <prefix>, which is reused as long as its stamp
# matches the versions below, this script and the compiler: a rerun costs nothing.
# Sources come from the main suite of bookworm through a private apt configuration
# (the machine's own sources are not touched); the versions are pinned because the
# security suite's source files are not always on the mirror.
set -euo pipefail

prefix="${1:?usage: third-party.sh <prefix>}"
here="$(cd "$(dirname "$0")" && pwd)"
toolchain="$here/mingw-w64-x86_64.cmake"

packages=(
    "libpng1.6=1.6.39-2+deb12u5"
    "libjpeg-turbo=1:2.1.5-2"
    "libsndfile=1.2.0-1+deb12u1"
)

compiler_version="$(x86_64-w64-mingw32-gcc-posix -dumpfullversion)"
stamp="$(printf '%s\n' "${packages[@]}" "$compiler_version" | cat - "$0" "$toolchain" | sha256sum | cut -c1-16)"
if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$stamp" ]; then
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"

# A private apt configuration that knows only bookworm's main source index.
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
echo "deb-src http://deb.debian.org/debian bookworm main" >"$apt_dir/sources.list"
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=/dev/null"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=root"
)
apt-get -qq "${apt_options[@]}" update

jobs="${AMBREL_JOBS:-2}"
configure_and_install() # <source folder> <build folder> [cmake options...]
{
    local source="$1" build="$2"
    shift 2
    cmake -S "$source" -B "$build" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_POLICY_DEFAULT_CMP0074=NEW \
        "$@" >"$build.log" 2>&1 || { cat "$build.log"; return 1; }
    nice -n 10 cmake --build "$build" -j"$jobs" >>"$build.log" 2>&1 || { tail -50 "$build.log"; return 1; }
    cmake --install "$build" >>"$build.log" 2>&1 || { tail -50 "$build.log"; return 1; }
}

zlib_options=(
    -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a
)

for package in "${packages[@]}"; do
    name="${package%%=*}"
    echo "Windows libraries: building $package"
    (cd "$work" && apt-get -qq "${apt_options[@]}" source --only-source "$package" >"$work/$name-source.log" 2>&1) \
        || { cat "$work/$name-source.log"; exit 1; }
    version="${package#*=}"
    version="${version#*:}"
    upstream="${version%-*}"
    source="$work/$name-$upstream"
    [ -d "$source" ] || { echo "unpacked source not found: $source" >&2; exit 1; }
    case "$name" in
        libpng1.6)
            configure_and_install "$source" "$work/build-$name" "${zlib_options[@]}" \
                -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF
            ;;
        libjpeg-turbo)
            configure_and_install "$source" "$work/build-$name" \
                -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
            # JUCE's loader reads the library's internal declarations, as Debian's -dev package allows.
            install -m 644 "$source/jpegint.h" "$prefix/include/"
            # JUCE includes jpeglib.h inside a namespace of its own, after <windows.h>, and
            # uses that namespace's `boolean`: declare it there too (the same unsigned char
            # as rpcndr.h's, so where both are seen the typedefs agree).
            sed -i 's|^#ifndef __RPCNDR_H__ .*$|#if 1 /* also after rpcndr.h: JUCE looks for it in its own namespace */|' \
                "$prefix/include/jconfig.h"
            grep -q "^#if 1 /\* also after rpcndr.h" "$prefix/include/jconfig.h"
            ;;
        libsndfile)
            configure_and_install "$source" "$work/build-$name" \
                -DBUILD_SHARED_LIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
                -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DENABLE_CPACK=OFF -DENABLE_PACKAGE_CONFIG=ON \
                -DINSTALL_PKGCONFIG_MODULE=ON -DINSTALL_MANPAGES=OFF
            ;;
    esac
done

echo "$stamp" >"$prefix/.stamp"
echo "Windows libraries: installed in $prefix"

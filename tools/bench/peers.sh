#!/usr/bin/env bash
# Instructions per stereo frame, ours beside the open-source reverbs Debian ships, counted
# with callgrind (exact and repeatable, unlike timings on a shared machine) on the
# peerbench signal at 48 kHz. Ours: the renderer, net of the renderer with the effect
# off. The peers: in the peerbench LV2 host, net of its pass-through plug-in. Each
# figure is the cost of the frames a longer render adds (the first SECONDS_OF_AUDIO
# against twice as many), so what a plug-in does once when it starts (allocating and
# clearing its lines, filling tables) is not spread over the frames. Prints a Markdown
# table headed with the date and commit, for the README.
#   tools/bench/peers.sh [BUILD]
# Environment: PEERBENCH (default ../shared/peerbench), SECONDS_OF_AUDIO (default 4: a
# burst and a pause of the signal).
# Needs valgrind, sox and the peers' packages (see the peerbench script's header:
# dragonfly-reverb-lv2, guitarix-lv2, liblilv-dev, libsndfile1-dev, lv2-dev).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
peerbench=$(cd "${PEERBENCH:-$root/../shared/peerbench}" && pwd)
duration=${SECONDS_OF_AUDIO:-4}
rate=48000
frames=$((duration * rate))
render="$build/ambrel-render"
[ -x "$render" ] || { echo "no renderer in $build: build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The peerbench host and its pass-through plug-in, built as its own script does.
cache=${PEERBENCH_BUILD:-${XDG_CACHE_HOME:-$HOME/.cache}/peerbench}
pbhost="$cache/pbhost"
null_dir="$cache/lv2/peerbench-null.lv2"
mkdir -p "$null_dir"
if [ ! -x "$pbhost" ] || [ "$peerbench/pbhost.c" -nt "$pbhost" ]; then
    cc -O2 -o "$pbhost" "$peerbench/pbhost.c" $(pkg-config --cflags --libs lilv-0 sndfile) -lm
fi
if [ ! -f "$null_dir/null.so" ]; then
    cp "$peerbench/lv2/peerbench-null.lv2/"*.ttl "$null_dir/"
    cc -O2 -fPIC -shared -o "$null_dir/null.so" "$peerbench/lv2/peerbench-null.lv2/null.c"
fi
export LV2_PATH="$cache/lv2:/usr/lib/lv2"

bash "$peerbench/make_signal.sh" "$work/long.wav" "$rate" >/dev/null
sox "$work/long.wav" "$work/short.wav" trim 0 "$duration"
sox "$work/long.wav" "$work/signal.wav" trim 0 "$((2 * duration))"

# Total instructions of one command.
count() {
    valgrind --tool=callgrind --callgrind-out-file="$work/out" "$@" >/dev/null 2>&1
    callgrind_annotate "$work/out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}
# What the second half of the long render adds to the short one.
added() {
    local long short
    long=$(count "${@//@IN@/$work/signal.wav}")
    short=$(count "${@//@IN@/$work/short.wav}")
    echo $((long - short))
}
ours() { added "$render" "$@" --tail 0 @IN@ "$work/rendered.wav"; }
peer() { added "$pbhost" -q -b 512 "${@:2}" -i @IN@ -o "$work/peer.wav" "$1"; }
per_frame() { echo $(( ($1 - $2) / frames )); }

ours_off=$(ours --off)
host_off=$(peer urn:peerbench:null)

declare -A peer_count
peer_of() {
    local name=$1
    if [ -z "${peer_count[$name]:-}" ]; then
        case $name in
            "Dragonfly Room") peer_count[$name]=$(per_frame "$(peer urn:dragonfly:room)" "$host_off") ;;
            "Dragonfly Hall") peer_count[$name]=$(per_frame "$(peer https://github.com/michaelwillis/dragonfly-reverb)" "$host_off") ;;
            "Dragonfly Plate") peer_count[$name]=$(per_frame "$(peer urn:dragonfly:plate)" "$host_off") ;;
            "guitarix Shimmizita") peer_count[$name]=$(per_frame "$(peer 'http://guitarix.sourceforge.net/plugins/gx_shimmizita_#_shimmizita_' -p SHIFT=6)" "$host_off") ;;
        esac
    fi
    echo "${peer_count[$name]}"
}

commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
echo "Instructions per stereo frame at 48 kHz, seconds ${duration} to $((2 * duration)) of the peerbench signal, $(date -u +%Y-%m-%d), commit $commit:"
echo
echo "| algorithm | ours, StereoOn off / on | nearest peer | peer | ratio |"
echo "|---|---|---|---|---|"
for row in "room|Room|Dragonfly Room" "hall|Hall|Dragonfly Hall" "plate|Plate|Dragonfly Plate" \
           "spring|Spring|Dragonfly Hall" "shimmer|Shimmer|guitarix Shimmizita"; do
    IFS='|' read -r algorithm title peer_name <<<"$row"
    off=$(per_frame "$(ours --algorithm "$algorithm" --stereo off)" "$ours_off")
    on=$(per_frame "$(ours --algorithm "$algorithm" --stereo on)" "$ours_off")
    theirs=$(peer_of "$peer_name")
    worse=$(( off > on ? off : on ))
    ratio=$(awk -v a="$worse" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
    label=$peer_name
    [ "$algorithm" = spring ] && label="$peer_name (no spring peer)"
    echo "| $title | $off / $on | $label | $theirs | $ratio |"
done

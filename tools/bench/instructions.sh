#!/usr/bin/env bash
# Instructions per sample of every algorithm, counted with callgrind: the renderer on
# one second of seeded stereo noise at 48 kHz, net of the renderer with the effect off.
#   tools/bench/instructions.sh [BUILD]     (needs valgrind and python3)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
render="$build/ambrel-render"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/noise.wav" <<'PY'
import random, struct, sys, wave
rate = 48000
random.seed(2710)
frames = b''.join(struct.pack('<hh', random.randint(-16000, 16000), random.randint(-16000, 16000)) for _ in range(rate))
with wave.open(sys.argv[1], 'wb') as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(rate); w.writeframes(frames)
PY

count() {
    valgrind --tool=callgrind --callgrind-out-file="$work/out" "$render" "$@" --tail 0 "$work/noise.wav" "$work/rendered.wav" >/dev/null 2>&1
    callgrind_annotate "$work/out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

off=$(count --off)
printf '%-28s %s\n' "algorithm" "instructions per sample"
for algorithm in ${ALGORITHMS:-room hall plate spring shimmer}; do
    for stereo in off on; do
        total=$(count --algorithm "$algorithm" --stereo "$stereo")
        printf '%-28s %d\n' "$algorithm, StereoOn $stereo" $(( (total - off) / 48000 ))
    done
done

#!/usr/bin/env bash
# Times our renderer and our LV2 bundle side by side with the open-source reverbs
# Debian ships, using the shared peerbench scripts. Run after building.
#   tools/peerbench/run.sh [RUNS]      environment: RATE (48000), BUILD (build),
#   PEERBENCH (../shared/peerbench), ONLY (regex of peers, e.g. 'dragonfly|ambrel'),
#   REPEAT (the 60 s signal played this many times in a row, default 1: the CPU times
#   come in steps of 10 ms, so a longer signal gives the small figures more digits)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
peerbench=${PEERBENCH:-$root/../shared/peerbench}
build=$(cd "${BUILD:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$peerbench/make_signal.sh" "$work/signal.wav" "${RATE:-48000}" >/dev/null
if [ "${REPEAT:-1}" -gt 1 ]; then
    copies=()
    for _ in $(seq "$REPEAT"); do copies+=("$work/signal.wav"); done
    sox "${copies[@]}" "$work/long.wav"
    mv "$work/long.wav" "$work/signal.wav"
fi
sed "s|@RENDER@|$build/ambrel-render|g" "$root/tools/peerbench/peers.txt" | grep -v '^#' > "$work/peers.txt"
EXTRA_LV2_PATH="$build/AmbrelHX2710_artefacts/Release/LV2" PEERS_FILE="$work/peers.txt" \
    bash "$peerbench/run_peers.sh" "$work/signal.wav" "${1:-5}"

#!/usr/bin/env bash
# Installs the hosts the host tests drive (Ardour's command-line tools). Optional for
# developers: without them those tests report themselves skipped.
set -euo pipefail
dpkg-query -W -f='${Status}' ardour 2>/dev/null | grep -q "install ok installed" && exit 0
run() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
echo "Installing: ardour"
export DEBIAN_FRONTEND=noninteractive
run apt-get update -qq
run apt-get install -y -qq --no-install-recommends ardour >/dev/null

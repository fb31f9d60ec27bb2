#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the gateway in the stand-in host
# messenger: an IRC client on 127.0.0.1:6667 then sees "#CONTACT_LIST".
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target pelmo-messenger pelmotoc
exec build/bin/pelmo-messenger "$@"

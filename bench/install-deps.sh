#!/usr/bin/env bash
# What the benchmarks use beyond the build's own packages (Debian): ngIRCd,
# the relay rows' anchor, and perf, which counts the system calls (strace,
# which tools/install-deps.sh installs, does when perf cannot). Without them
# the bench still runs and says in each row what it could not measure.
set -euo pipefail
packages=(ngircd linux-perf)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get install -y --no-install-recommends "${packages[@]}"

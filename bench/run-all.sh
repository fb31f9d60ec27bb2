#!/usr/bin/env bash
# Builds the gateway and the benchmark programs, then measures every figure
# of the performance table in one run and prints the table (figure, anchor,
# ratio, target, met). Not part of ctest: figures, not assertions.
#
#   bench/run-all.sh            the full run (a few minutes)
#   bench/run-all.sh --quick    fewer samples and repeats
#   bench/run-all.sh --only burst --only relay   some rows only
#
# Anchors: the floor (loopback-floor, built here) always; ngIRCd when the
# Debian package ngircd is installed; system calls are counted with perf
# when it can attach, else with strace. bench/install-deps.sh installs both.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PELMO_BENCH_BUILD:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "${PELMO_BENCH_JOBS:-8}" --target pelmo-bench >/dev/null
command -v ngircd >/dev/null 2>&1 || echo "# ngircd is not installed: the relay rows have no anchor (bench/install-deps.sh)" >&2
echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)" >&2
status=0
"$build/bin/pelmo-bench" --bin "$build/bin" "$@" || status=$?
echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1-3 /proc/loadavg) at the end" >&2
exit $status

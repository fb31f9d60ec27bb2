#!/usr/bin/env bash
# Builds and tests every configuration: native, 32-bit, and with sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh

jobs=$(nproc)
configs=("build::" "build-m32::-DPELMO_M32=ON" "build-asan::-DPELMO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug")
if [ $# -gt 0 ]; then
  selected=()
  for c in "${configs[@]}"; do for want in "$@"; do [ "${c%%::*}" = "$want" ] && selected+=("$c"); done; done
  configs=("${selected[@]}")
fi

for c in "${configs[@]}"; do
  dir=${c%%::*}
  flags=${c#*::}
  echo "=== $dir ${flags}"
  # shellcheck disable=SC2086
  cmake -S . -B "$dir" -G Ninja $flags >/dev/null
  cmake --build "$dir" -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a bounded time
# on its seed corpus in fuzz/corpus/, under the address and undefined-behaviour
# sanitizers. A crash, a leak, a timeout or a failed check of a target fails
# the run and shows the input that did it. The seed corpora stay as they are:
# what the fuzzer finds goes to a temporary directory.
#
#   PELMO_FUZZ_SECONDS  time per target (default 60)
#   PELMO_FUZZ_JOBS     targets run at once (default 2)
#   PELMO_FUZZ_BUILD    build directory (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${PELMO_FUZZ_SECONDS:-60}
parallel=${PELMO_FUZZ_JOBS:-2}
build=${PELMO_FUZZ_BUILD:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DPELMO_FUZZ=ON -DPELMO_TESTS=OFF -DPELMO_BENCH=OFF >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# In memory where the system has it: the targets write files on every input.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
# The targets' own files go here too, so that a crashed one leaves nothing behind.
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp"

targets=()
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" _fuzz.cpp)
  if [ ! -d "fuzz/corpus/$name" ]; then
    echo "fuzz: no seed corpus fuzz/corpus/$name for $name" >&2
    exit 1
  fi
  targets+=("$name")
done

run_target() {
  local name=$1
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="$work/$name-")
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  mkdir -p "$work/$name"
  "$build/bin/${name}_fuzz" "${options[@]}" "$work/$name" "fuzz/corpus/$name" >"$work/$name.log" 2>&1
}

report() {
  local name=$1 status=$2
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || true)
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $name passed, ${runs:-?} runs in ${seconds} s"
    return 0
  fi
  echo "fuzz: $name FAILED (exit $status)" >&2
  tail -n 60 "$work/$name.log" >&2
  for artifact in "$work/$name"-*; do
    [ -f "$artifact" ] || continue
    echo "fuzz: input $(basename "$artifact"), as hex:" >&2
    od -A x -t x1z -v "$artifact" | head -n 64 >&2
  done
  return 1
}

started=$(date +%s)
failed=0
pending=("${targets[@]}")
while [ ${#pending[@]} -gt 0 ]; do
  batch=("${pending[@]:0:$parallel}")
  pending=("${pending[@]:$parallel}")
  pids=()
  for name in "${batch[@]}"; do
    run_target "$name" &
    pids+=($!)
  done
  for i in "${!batch[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    report "${batch[$i]}" "$status" || failed=1
  done
done
echo "fuzz: ${#targets[@]} targets in $(($(date +%s) - started)) s"
exit $failed

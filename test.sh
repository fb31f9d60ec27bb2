#!/usr/bin/env bash
# Builds and tests every configuration: native, 32-bit, with sanitizers, and
# the Windows build (cross-built with MinGW-w64, its tests run under Wine).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh

jobs=$(nproc)
configs=("build::" "build-m32::-DPELMO_M32=ON" "build-asan::-DPELMO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"
         "build-win32::-DCMAKE_TOOLCHAIN_FILE=tools/win32-toolchain.cmake")
if [ $# -gt 0 ]; then
  selected=()
  for c in "${configs[@]}"; do for want in "$@"; do [ "${c%%::*}" = "$want" ] && selected+=("$c"); done; done
  configs=("${selected[@]}")
fi

# The Windows build's tests run in a Wine prefix of the build's own, made once,
# on a virtual X display, with one wineserver for the whole run.
prepare_wine_prefix() {
  [ -f "$WINEPREFIX/system.reg" ] && return
  wineboot -i >/dev/null 2>&1
  # A crash ends the program with a backtrace instead of waiting in a dialog,
  # and windows live in one virtual desktop, so no window manager is waited for.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  wineserver -w
}

run_wine_tests() {
  local dir=$1
  export WINEPREFIX="$PWD/$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  prepare_wine_prefix
  # Wine's services and its desktop start with the first program and outlive
  # it: started here, so that they hold no test's output open.
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    wineserver -p
    wineboot >/dev/null 2>&1
    wine explorer.exe /desktop=Default,1024x768 >/dev/null 2>&1 &
    status=0
    ctest --test-dir "$1" --output-on-failure -j "$2" || status=$?
    wineserver -k
    exit $status' run-wine-tests "$dir" "$jobs"
}

for c in "${configs[@]}"; do
  dir=${c%%::*}
  flags=${c#*::}
  echo "=== $dir ${flags}"
  start=$SECONDS
  # shellcheck disable=SC2086
  cmake -S . -B "$dir" -G Ninja $flags >/dev/null
  cmake --build "$dir" -j "$jobs"
  if [ "$dir" = build-win32 ]; then
    run_wine_tests "$dir"
  else
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  fi
  echo "=== $dir took $((SECONDS - start)) s"
done

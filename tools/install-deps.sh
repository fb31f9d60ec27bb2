#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages, when missing.
set -euo pipefail

# irssi and WeeChat (driven in tmux) and python3-irc are the client tests' real IRC clients;
# clang and its runtimes build the fuzz targets (tools/run-fuzz.sh); strace
# counts system calls for the benchmarks; MinGW-w64, Wine, Xvfb and
# ImageMagick build the Windows configuration and run its tests. OpenSSL's
# libcrypto hashes the client password on Linux, natively and in the -m32 build.
packages=(cmake ninja-build g++ g++-multilib googletest irssi weechat-headless tmux python3-irc clang libclang-rt-dev strace
          g++-mingw-w64-i686-posix wine wine32:i386 xvfb x11-apps imagemagick libssl-dev libssl-dev:i386)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
# Wine runs the 32-bit Windows build: its 32-bit half comes from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"

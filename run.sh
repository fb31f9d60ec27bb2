#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the gateway in the stand-in host
# messenger. An IRC client on 127.0.0.1:6667 then sees "#CONTACT_LIST".
#
#   ./run.sh            the demo: the gateway signs on to a local scripted TOC
#                       server whose buddies bob and carol echo what they get;
#                       type "CONNECT demo secret" into the channel.
#   ./run.sh --live ... your own settings (the messenger's default data
#                       directory); further arguments go to pelmo-messenger.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target pelmo-messenger pelmotoc scripted-toc-server

if [ "${1:-}" = "--live" ]; then
  shift
  exec build/bin/pelmo-messenger "$@"
fi

demo=build/demo
mkdir -p "$demo"
rm -f "$demo/toc.port" "$demo/toc.in"
# The server reads its script from standard input: a pipe this shell holds open.
mkfifo "$demo/toc.in"
build/bin/scripted-toc-server --buddy bob --buddy carol --nick Demo --room "Retro Lounge:12:bob,carol" \
  --port-file "$demo/toc.port" <"$demo/toc.in" >"$demo/toc-server.log" 2>&1 &
server=$!
exec 3>"$demo/toc.in"
trap 'exec 3>&-; kill "$server" 2>/dev/null || true; rm -f "$demo/toc.in"' EXIT
for _ in $(seq 100); do [ -s "$demo/toc.port" ] && break; sleep 0.05; done
[ -s "$demo/toc.port" ] || { echo "The scripted TOC server did not start; see $demo/toc-server.log" >&2; exit 1; }

cat >"$demo/PELMOTOC.INI" <<INI
[Settings]
Edit1=127.0.0.1
Edit2=$(cat "$demo/toc.port")
Edit3=6667
Checkbox1=1
Checkbox2=1
Charset=UTF-8
INI
echo "Demo: TOC server on 127.0.0.1:$(cat "$demo/toc.port"); connect an IRC client to 127.0.0.1:6667."
build/bin/pelmo-messenger --data-dir "$demo/" --no-notify

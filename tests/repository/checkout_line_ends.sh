#!/usr/bin/env bash
# A clone made with core.autocrlf=true, as Git for Windows makes it, keeps LF
# line ends: no text file has a CR, and a test script runs there.
#   checkout_line_ends.sh SOURCE_DIR
# Looks at what is committed (a clone has nothing else); skips outside a git
# checkout, as in a source archive.
set -euo pipefail
source=$1
if ! command -v git >/dev/null || ! git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  echo "Not a git checkout: nothing to clone."
  exit 77
fi

clone=$(mktemp -d)
trap 'rm -rf "$clone"' EXIT
git -c core.autocrlf=true clone -q --no-hardlinks "$source" "$clone/tree"
# The new checkout keeps the setting, as on Windows.
git -C "$clone/tree" config core.autocrlf true

# Every file that git takes for text is LF in the work tree; binary ones
# (-text) are as committed, CR and all.
crlf=$(git -C "$clone/tree" ls-files --eol | awk '$3 !~ /-text/ && $2 != "w/lf" && $2 != "w/none" && $2 != "w/" {print}')
if [ -n "$crlf" ]; then
  echo "Checked out with CR in them:"
  echo "$crlf"
  exit 1
fi

changed=$(git -C "$clone/tree" status --porcelain)
if [ -n "$changed" ]; then
  echo "A fresh checkout differs from what is committed:"
  echo "$changed"
  exit 1
fi

# And a script of the tests runs there, with an objdump that shows the two exports.
objdump="$clone/objdump"
printf '#!/bin/sh\nprintf "[Ordinal/Name Pointer] Table\\n\\t[   0] plugin_main\\n\\t[   1] plugin_version\\n\\n"\n' >"$objdump"
chmod +x "$objdump"
bash "$clone/tree/tests/gateway/dll_exports_win32.sh" "$objdump" none.dll
echo "A clone with core.autocrlf=true keeps LF line ends."

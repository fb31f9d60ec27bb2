#!/usr/bin/env bash
# pelmotoc.dll exports exactly plugin_main and plugin_version, undecorated.
#   dll_exports_win32.sh OBJDUMP PLUGIN.dll
set -euo pipefail
names=$("$1" -p "$2" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\s*\[ *[0-9]*\] *//p' | sort | tr '\n' ' ')
echo "Exports: $names"
[ "$names" = "plugin_main plugin_version " ]

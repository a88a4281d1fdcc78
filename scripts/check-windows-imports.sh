#!/usr/bin/env bash
# Checks that a cross-built DLL loads with nothing but Windows' own DLLs beside it: every
# DLL it imports must be a system DLL, none of the mingw-w64 runtime (libstdc++, libgcc,
# libgomp, libwinpthread). Prints the import table.
#
# Usage: scripts/check-windows-imports.sh DLL
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 DLL" >&2
    exit 2
fi
imports=$(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p')
echo "imports of $1:" $imports
status=0
for dll in $imports; do
    case "${dll,,}" in
    kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | ole32.dll | \
        oleaut32.dll | comdlg32.dll | version.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*) ;;
    *)
        echo "not a Windows DLL: $dll" >&2
        status=1
        ;;
    esac
done
exit $status

#!/usr/bin/env bash
# Checks that cross-built DLLs and programs load with nothing but Windows' own DLLs beside
# them: every DLL they import must be a system DLL, none of the mingw-w64 runtime (libstdc++,
# libgcc, libgomp, libwinpthread) nor zlib, libpng or libjpeg. Prints each import table.
#
# Usage: scripts/check-windows-imports.sh FILE.dll|FILE.exe...
set -euo pipefail

if [[ $# -lt 1 ]]; then
    echo "usage: $0 FILE.dll|FILE.exe..." >&2
    exit 2
fi
status=0
for file in "$@"; do
    imports=$(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
    echo "imports of $file:" $imports
    for dll in $imports; do
        case "${dll,,}" in
        kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | ole32.dll | \
            oleaut32.dll | comdlg32.dll | version.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*) ;;
        *)
            echo "$file: not a Windows DLL: $dll" >&2
            status=1
            ;;
        esac
    done
done
exit $status

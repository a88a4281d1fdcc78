# Shared by the Wine scripts: finds Wine and makes the prefix WINEPREFIX on first use.
# Sourced, not run.

# Debian 12 ships the 64-bit loader outside PATH; the "wine" wrapper works too but warns
# about the missing 32-bit half.
if [[ -x /usr/lib/wine/wine64 ]]; then
    BLP_WINE=/usr/lib/wine/wine64
else
    BLP_WINE=$(command -v wine64 || command -v wine || true)
fi
if [[ -z $BLP_WINE ]]; then
    echo "wine not found (Debian: apt-get install wine64 xvfb)" >&2
    exit 1
fi

# An absolute Unix path as Wine sees it, on drive Z:.
blp_windows_path() { echo "Z:${1//\//\\}"; }

export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers: nothing here needs .NET or HTML, and nothing may be fetched.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

blp_wine_prefix() {
    local ready=$WINEPREFIX/.blp-prefix-ready
    if [[ -f $ready ]]; then
        return 0
    fi
    echo "run-wine: making the Wine prefix $WINEPREFIX (once)" >&2
    "$BLP_WINE" wineboot -i >&2
    # Xvfb has no window manager: Wine draws the caption bars and frames itself.
    "$BLP_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >&2
    # Debian's fonts-wine puts Marlett, which draws the caption buttons, where this Wine
    # does not look; the prefix's own font folder is always searched.
    if [[ -f /usr/share/wine/fonts/marlett.ttf ]]; then
        cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    # The prefix is complete once the server that wineboot started has finished.
    local server
    server=$(dirname "$BLP_WINE")/wineserver
    [[ -x $server ]] || server=$(command -v wineserver || true)
    if [[ -n $server ]]; then
        "$server" -w
    fi
    touch "$ready"
}

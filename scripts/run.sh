#!/usr/bin/env bash
# Shows the panel for an event option, as a user would see it:
#   scripts/run.sh -switch_wifi          (any of the six options; -switch_wifi when none is given)
# Builds when needed. With a $DISPLAY the panel appears there; without one it runs on a virtual
# 1920 x 1080 screen (3840 x 2160 with OSD_4K=1), and a screenshot taken while the panel holds is
# written to a PNG whose path is printed.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
option=${1:--switch_wifi}

osd_ensure_packages
osd_configure_and_build
exe="$OSD_BUILD/dist/QmHarbexOSD.exe"
export WINEPREFIX="$OSD_BUILD/wineprefix-run"

virtual=0
if [ -n "${DISPLAY:-}" ]; then
    # Runs on a display share the prefix and so the Wine server: a second run hands its event to
    # the panel that shows, as on Windows.
    osd_share_prefix "$WINEPREFIX" "$DISPLAY"
else
    virtual=1
    size=1920x1080
    [ "${OSD_4K:-0}" = 1 ] && size=3840x2160
    osd_take_prefix "$WINEPREFIX"
    osd_start_xvfb "$size" DISPLAY
    export DISPLAY
    osd_start_wine "$WINEPREFIX" "$DISPLAY"
fi

osd_spawn "$OSD_BUILD/wine-run.sh" "$exe" "$option"
panel=$!
if [ "$virtual" = 1 ]; then
    shown=0
    for _ in $(seq 150); do
        xdotool search --name '^HarbexDockOSDForm$' >/dev/null 2>&1 && shown=1 && break
        sleep 0.2
    done
    [ "$shown" = 1 ] || osd_log "no panel window appeared within 30 s; the screenshot shows the bare screen"
    sleep 1.5
    mkdir -p "$OSD_BUILD/screenshots"
    shot="$OSD_BUILD/screenshots/run${option}.png"
    /usr/bin/import -window root "$shot" || osd_die "screenshot of $DISPLAY"
    echo "$shot"
fi

# The program's own exit code is the script's; it is reported, not trapped. The panel runs in the
# background so that a Ctrl-C reaches the traps at once, and they end it.
trap - ERR
set +e
osd_reap "$panel"
code=$?
osd_log "exit code $code"
exit $code

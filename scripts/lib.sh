# Shared by scripts/test.sh, scripts/run.sh and scripts/bench.sh: packages, the build, and the
# virtual display and Wine server that the Windows executables run under. Source it; do not run it.

OSD_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OSD_BUILD=${OSD_BUILD:-$OSD_ROOT/build}
OSD_PACKAGES="cmake g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth xdotool imagemagick googletest python3 fonts-dejavu-core"

osd_log() { printf '[osd] %s\n' "$*" >&2; }

# Installs the Debian packages that are missing.
osd_ensure_packages() {
    local missing=""
    for p in $OSD_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    osd_log "installing:$missing"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q >&2
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing >&2
}

osd_configure_and_build() {
    if [ ! -f "$OSD_BUILD/CMakeCache.txt" ]; then
        cmake -S "$OSD_ROOT" -B "$OSD_BUILD" \
            -DCMAKE_TOOLCHAIN_FILE="$OSD_ROOT/cmake/mingw-w64-x86_64.cmake" \
            -DCMAKE_BUILD_TYPE=Release >&2
    fi
    cmake --build "$OSD_BUILD" -j "$(nproc)" >&2
}

OSD_PIDS=""
OSD_WINESERVER=/usr/lib/wine/wineserver
[ -x "$OSD_WINESERVER" ] || OSD_WINESERVER=$(command -v wineserver)

# osd_start_xvfb WIDTHxHEIGHT VAR: starts an Xvfb on a free display, puts ":N" into VAR.
osd_start_xvfb() {
    local size=$1 var=$2 fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    OSD_PIDS="$OSD_PIDS $!"
    for _ in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.1
    done
    local n
    n=$(tr -d '\n' <"$fdfile")
    rm -f "$fdfile"
    [ -n "$n" ] || { osd_log "Xvfb did not start"; return 1; }
    printf -v "$var" ':%s' "$n"
}

# osd_start_wine PREFIX DISPLAY: one persistent Wine server for the prefix, with the prefix made
# and Wine's background services started with their streams on /dev/null (else they would hold
# the test runner's output pipe open).
osd_start_wine() {
    local prefix=$1 display=$2
    mkdir -p "$prefix"
    WINEPREFIX=$prefix DISPLAY=$display "$OSD_WINESERVER" -f -p >/dev/null 2>&1 &
    OSD_PIDS="$OSD_PIDS $!"
    WINEPREFIX=$prefix DISPLAY=$display "$OSD_BUILD/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1 || true
    # A crashing test must fail, not wait behind Wine's crash dialog.
    WINEPREFIX=$prefix DISPLAY=$display "$OSD_BUILD/wine-run.sh" reg add 'HKCU\Software\Wine\WineDbg' \
        /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1 || true
}

osd_stop_all() {
    for prefix in "$OSD_BUILD/wineprefix" "$OSD_BUILD/wineprefix-4k" "$OSD_BUILD/wineprefix-run"; do
        [ -d "$prefix" ] && WINEPREFIX=$prefix "$OSD_WINESERVER" -k >/dev/null 2>&1 || true
    done
    for pid in $OSD_PIDS; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $OSD_PIDS; do
        wait "$pid" 2>/dev/null || true
    done
    OSD_PIDS=""
}

# Starts the 1920 x 1080 display (DISPLAY) and the 3840 x 2160 one (OSD_DISPLAY_4K), each with
# its own Wine prefix and server. Everything is stopped by osd_stop_all, also on failure.
osd_start_session() {
    trap osd_stop_all EXIT
    osd_start_xvfb 1920x1080 DISPLAY
    osd_start_xvfb 3840x2160 OSD_DISPLAY_4K
    export DISPLAY OSD_DISPLAY_4K
    export OSD_WINEPREFIX_4K="$OSD_BUILD/wineprefix-4k"
    osd_start_wine "$OSD_BUILD/wineprefix" "$DISPLAY"
    osd_start_wine "$OSD_WINEPREFIX_4K" "$OSD_DISPLAY_4K"
}

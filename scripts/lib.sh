# shellcheck shell=bash
# Shared by scripts/test.sh, scripts/run.sh, scripts/bench.sh and scripts/dev.sh: packages, the
# build, and the virtual display and Wine server that the Windows executables run under. Source it;
# do not run it.
#
# Nothing here may use an installed package before osd_ensure_packages has run: on a fresh machine
# the scripts must get as far as the install. Every failure says in one line what failed.

OSD_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OSD_BUILD=${OSD_BUILD:-$OSD_ROOT/build}
# Where Debian's wine64 keeps its loader and server (a test points it elsewhere).
OSD_WINE_DIR=${OSD_WINE_DIR:-/usr/lib/wine}
OSD_PACKAGES="cmake make g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth xdotool imagemagick googletest
 python3 git fonts-dejavu-core fonts-paratype fonts-ipafont-gothic"
# What the scripts, the build and the tests run, each found on PATH once the packages are in.
OSD_TOOLS="cmake ctest make x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres
 Xvfb xdotool python3 git nproc realpath mktemp seq tr sed grep find"
# ImageMagick by absolute path: another `convert` may come first on PATH.
OSD_FILES="/usr/bin/import /usr/bin/convert /usr/src/googletest/CMakeLists.txt"

osd_log() { printf '[osd] %s\n' "$*" >&2; }
osd_die() {
    osd_log "FAILED: $*"
    exit 1
}

# A failing command that no caller checks still names itself before set -e ends the script.
osd_report_error() {
    local code=$? command=$1 line=$2
    osd_log "FAILED: '$command' exited with $code (${BASH_SOURCE[1]##*/} line $line)"
}
set -E
trap 'osd_report_error "$BASH_COMMAND" "$LINENO"' ERR

# Installs the Debian packages that are missing, then checks that every tool is there.
osd_ensure_packages() {
    local missing=""
    for p in $OSD_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    if [ -n "$missing" ]; then
        osd_install_packages "$missing"
    fi
    osd_check_tools
}

osd_install_packages() {
    local packages=$1 sudo=""
    osd_log "installing:$packages"
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || osd_die "installing packages needs root or sudo (missing:$packages)"
        sudo="sudo"
    fi
    # A fresh machine has no package lists yet.
    $sudo apt-get update -q >&2 || osd_die "apt-get update"
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $packages >&2 </dev/null ||
        osd_die "apt-get install$packages"
}

# Names every tool that is still missing in one line; sets OSD_WINESERVER.
osd_check_tools() {
    local missing="" tool
    for tool in $OSD_TOOLS; do
        command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
    done
    for tool in $OSD_FILES; do
        [ -e "$tool" ] || missing="$missing $tool"
    done
    OSD_WINESERVER=$OSD_WINE_DIR/wineserver
    [ -x "$OSD_WINESERVER" ] || OSD_WINESERVER=$(command -v wineserver) || missing="$missing wineserver"
    [ -x "$OSD_WINE_DIR/wine64" ] || command -v wine64 >/dev/null 2>&1 || missing="$missing wine64"
    [ -z "$missing" ] || osd_die "missing after the install:$missing"
}

# cmake's report goes to standard output, its errors to standard error.
osd_configure() {
    cmake -S "$OSD_ROOT" -B "$OSD_BUILD" -DCMAKE_TOOLCHAIN_FILE="$OSD_ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release || osd_die "configuring $OSD_BUILD (cmake's messages above)"
}

# osd_build [cmake --build args...]
# shellcheck disable=SC2120
osd_build() {
    cmake --build "$OSD_BUILD" -j "$(nproc)" "$@" >&2 || osd_die "building $OSD_BUILD (compiler's messages above)"
}

osd_configure_and_build() {
    [ -f "$OSD_BUILD/CMakeCache.txt" ] || osd_configure >&2
    osd_build
}

OSD_PIDS=""

# osd_start_xvfb WIDTHxHEIGHT VAR: starts an Xvfb on a free display, puts ":N" into VAR.
osd_start_xvfb() {
    local size=$1 var=$2 fdfile log
    fdfile=$(mktemp)
    log=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fdfile" >/dev/null 2>"$log" &
    OSD_PIDS="$OSD_PIDS $!"
    for _ in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.1
    done
    local n
    n=$(tr -d '\n' <"$fdfile")
    rm -f "$fdfile"
    if [ -z "$n" ]; then
        osd_log "Xvfb said: $(tail -n 3 "$log" | tr '\n' ' ')"
        rm -f "$log"
        osd_die "Xvfb did not start a $size display"
    fi
    rm -f "$log"
    printf -v "$var" ':%s' "$n"
}

# Faces that Windows has and Wine lacks, each mapped (face=family) to an installed family, so that
# texts wrap as on Windows: PT Sans's letters are as wide as Segoe UI's (0.53 em on average; Open
# Sans and DejaVu Sans are 0.58 and 0.62, and push the driver address onto a third line) and it has
# the Polish letters; IPA P Gothic has the Japanese glyphs, with widths like the Windows gothics.
OSD_FONT_REPLACEMENTS=("Segoe UI=PT Sans" "MS UI Gothic=IPAPGothic")

# osd_start_wine PREFIX DISPLAY: one persistent Wine server for the prefix, with the prefix made
# and Wine's background services started with their streams on /dev/null (else they would hold
# the test runner's output pipe open).
osd_start_wine() {
    local prefix=$1 display=$2
    mkdir -p "$prefix"
    WINEPREFIX=$prefix DISPLAY=$display "$OSD_WINESERVER" -f -p >/dev/null 2>&1 &
    OSD_PIDS="$OSD_PIDS $!"
    WINEPREFIX=$prefix DISPLAY=$display "$OSD_BUILD/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1 ||
        osd_die "Wine did not start in $prefix"
    # A crashing test must fail, not wait behind Wine's crash dialog.
    osd_wine_reg "$prefix" "$display" 'HKCU\Software\Wine\WineDbg' ShowCrashDialog REG_DWORD 0
    local pair
    for pair in "${OSD_FONT_REPLACEMENTS[@]}"; do
        osd_wine_reg "$prefix" "$display" 'HKCU\Software\Wine\Fonts\Replacements' "${pair%%=*}" REG_SZ "${pair#*=}"
    done
}

# osd_wine_reg PREFIX DISPLAY KEY NAME TYPE DATA
osd_wine_reg() {
    WINEPREFIX=$1 DISPLAY=$2 "$OSD_BUILD/wine-run.sh" reg add "$3" /v "$4" /t "$5" /d "$6" /f \
        </dev/null >/dev/null 2>&1 || osd_die "setting $3\\$4 in the Wine prefix $1"
}

osd_stop_all() {
    for prefix in "$OSD_BUILD/wineprefix" "$OSD_BUILD/wineprefix-4k" "$OSD_BUILD/wineprefix-run"; do
        if [ -d "$prefix" ] && [ -n "${OSD_WINESERVER:-}" ]; then
            WINEPREFIX=$prefix "$OSD_WINESERVER" -k >/dev/null 2>&1 || true
        fi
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

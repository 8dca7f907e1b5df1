# shellcheck shell=bash
# Shared by scripts/test.sh, scripts/run.sh, scripts/bench.sh and scripts/dev.sh: packages, the
# build, and the virtual displays and Wine servers that the Windows executables run under. Source
# it; do not run it.
#
# Nothing here may use an installed package before osd_ensure_packages has run: on a fresh machine
# the scripts must get as far as the install. Every failure says in one line what failed.
#
# Several scripts may run at once on one build, so each one takes flock locks: the build folder
# while it configures and builds, and every Wine prefix it uses (the lock file lies beside the
# prefix). A script ends only what it started: at its exit it stops the Xvfb, the Wine servers and
# the processes it started, and the Wine servers of the prefixes that it held alone.

OSD_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OSD_BUILD=${OSD_BUILD:-$OSD_ROOT/build}
# Where Debian's wine64 keeps its loader and server (a test points it elsewhere).
OSD_WINE_DIR=${OSD_WINE_DIR:-/usr/lib/wine}
# One for the whole machine: apt-get update fails at once while another holds its lock.
OSD_PACKAGES_LOCK=${OSD_PACKAGES_LOCK:-/tmp/osd-packages.lock}
OSD_PACKAGES="cmake make g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth xdotool imagemagick googletest
 python3 git fonts-dejavu-core fonts-paratype fonts-ipafont-gothic"
# What the scripts, the build and the tests run, each found on PATH once the packages are in.
OSD_TOOLS="cmake ctest make x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres
 Xvfb xdotool python3 git nproc realpath mktemp seq tr sed grep find flock setsid"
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

# ---- what a script started, for osd_cleanup ----
declare -A OSD_LOCK_FDS=()  # lock file -> descriptor, held by this shell only
OSD_PIDS=()                 # background processes: Xvfb, the panel
OSD_CHILD=""                # the command that osd_wait_for waits for
OSD_OWN_PREFIXES=()         # prefixes held alone: their Wine servers are this script's
OSD_TMP=""

# Bash runs the EXIT trap on these too, but without a trap of its own a Ctrl-C that the foreground
# command survives would let the script go on.
trap osd_cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

osd_cleanup() {
    trap - ERR
    trap '' HUP INT TERM
    set +e
    local i prefix
    [ -z "$OSD_CHILD" ] || osd_end "$OSD_CHILD"
    for prefix in "${OSD_OWN_PREFIXES[@]}"; do
        osd_stop_wine "$prefix"
    done
    for ((i = ${#OSD_PIDS[@]} - 1; i >= 0; i--)); do
        osd_end "${OSD_PIDS[i]}"
    done
    for prefix in "${OSD_OWN_PREFIXES[@]}"; do
        osd_prefix_finished "$prefix" || osd_remove_prefix "$prefix"
    done
    [ -z "$OSD_TMP" ] || rm -rf "$OSD_TMP"
}

# osd_end PID: ends a process this script started, and the process group it leads if it leads one;
# KILL for whatever is still there after 10 s.
osd_end() {
    local pid=$1 target=$1
    kill -0 -- "-$pid" 2>/dev/null && target=-$pid
    kill -TERM -- "$target" 2>/dev/null || return 0
    for _ in $(seq 100); do
        kill -0 -- "$target" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL -- "$target" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# ---- locks ----
# flock locks belong to the open file, and a child inherits the descriptor: a Wine server or Xvfb
# started with it would hold the lock after the script has ended. Every such child is started
# through osd_exec_without_locks.

# osd_lock FILE -x|-s WHAT: locks FILE exclusively or shared until osd_unlock or the script's end,
# first saying so when another script holds it; a lock already held changes its kind.
osd_lock() {
    local file=$1 mode=$2 what=$3 fd
    fd=${OSD_LOCK_FDS[$file]:-}
    if [ -z "$fd" ]; then
        exec {fd}>>"$file" || osd_die "opening the lock file $file"
        OSD_LOCK_FDS[$file]=$fd
    fi
    flock -n "$mode" "$fd" && return 0
    osd_log "waiting: another script is using $what"
    osd_wait_for flock "$mode" "$fd" || osd_die "locking $file"
}

osd_unlock() {
    local fd=${OSD_LOCK_FDS[$1]:-}
    [ -n "$fd" ] || return 0
    exec {fd}>&-
    unset 'OSD_LOCK_FDS[$1]'
}

# In a subshell only: replaces it by the command, without the lock descriptors.
osd_exec_without_locks() {
    local fd
    for fd in "${OSD_LOCK_FDS[@]}"; do
        exec {fd}>&-
    done
    exec "$@"
}

# osd_spawn COMMAND...: starts a background process that osd_cleanup ends; its PID is in $!.
osd_spawn() {
    osd_exec_without_locks "$@" &
    OSD_PIDS+=("$!")
}

# osd_reap PID: waits for a process from osd_spawn to end and gives its exit code; its PID is
# then forgotten, so that the cleanup never signals a PID that another process may have got since.
osd_reap() {
    local code=0 i
    wait "$1" || code=$?
    for i in "${!OSD_PIDS[@]}"; do
        [ "${OSD_PIDS[i]}" != "$1" ] || unset 'OSD_PIDS[i]'
    done
    OSD_PIDS=("${OSD_PIDS[@]}")
    return "$code"
}

# Waits for a command run in the background, so that a signal reaches the traps at once (bash
# defers them while a foreground command runs); osd_cleanup ends it if it is still running.
osd_wait_for() {
    local code=0
    "$@" &
    OSD_CHILD=$!
    wait "$OSD_CHILD" || code=$?
    OSD_CHILD=""
    return "$code"
}

# osd_run COMMAND...: runs a command without the lock descriptors, in a process group of its own
# so that an interrupted script ends the command with everything it started (ctest's tests, say).
osd_run() {
    osd_wait_for osd_exec_without_locks setsid "$@"
}

# ---- packages ----
osd_missing_packages() {
    local p missing=""
    for p in $OSD_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    printf '%s' "$missing"
}

# Installs the Debian packages that are missing, then checks that every tool is there. Two scripts
# that start at once on a fresh machine take turns, and the second installs what is still missing.
osd_ensure_packages() {
    local missing
    missing=$(osd_missing_packages)
    if [ -n "$missing" ]; then
        osd_lock "$OSD_PACKAGES_LOCK" -x "apt-get"
        missing=$(osd_missing_packages)
        [ -z "$missing" ] || osd_install_packages "$missing"
        osd_unlock "$OSD_PACKAGES_LOCK"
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
    # Waits for the dpkg lock of an apt run that is not ours (an unattended upgrade, say).
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 \
        $packages >&2 </dev/null || osd_die "apt-get install$packages"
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

# ---- the build ----
# Two builds at once in one folder would spoil it. The build tools keep the lock's descriptor: a
# build that goes on after its script was killed still keeps the next one out.
osd_lock_build() {
    mkdir -p "$OSD_BUILD"
    osd_lock "$OSD_BUILD/build.lock" -x "the build folder $OSD_BUILD"
}

osd_unlock_build() { osd_unlock "$OSD_BUILD/build.lock"; }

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
    osd_lock_build
    [ -f "$OSD_BUILD/CMakeCache.txt" ] || osd_configure >&2
    osd_build
    osd_unlock_build
}

# ---- the virtual display ----
# osd_start_xvfb WIDTHxHEIGHT VAR: starts an Xvfb on a free display, puts ":N" into VAR.
osd_start_xvfb() {
    local size=$1 var=$2 fdfile log n
    [ -n "$OSD_TMP" ] || OSD_TMP=$(mktemp -d)
    fdfile=$(mktemp "$OSD_TMP/xvfb.XXXXXX")
    log=$(mktemp "$OSD_TMP/xvfb.XXXXXX")
    osd_spawn Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fdfile" >/dev/null 2>"$log"
    for _ in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.1
    done
    n=$(tr -d '\n' <"$fdfile")
    if [ -z "$n" ]; then
        osd_log "Xvfb said: $(tail -n 3 "$log" | tr '\n' ' ')"
        osd_die "Xvfb did not start a $size display"
    fi
    rm -f "$fdfile" "$log"
    printf -v "$var" ':%s' "$n"
}

# ---- Wine prefixes ----
# Faces that Windows has and Wine lacks, each mapped (face=family) to an installed family, so that
# texts wrap as on Windows: PT Sans's letters are as wide as Segoe UI's (0.53 em on average; Open
# Sans and DejaVu Sans are 0.58 and 0.62, and push the driver address onto a third line) and it has
# the Polish letters; IPA P Gothic has the Japanese glyphs, with widths like the Windows gothics.
OSD_FONT_REPLACEMENTS=("Segoe UI=PT Sans" "MS UI Gothic=IPAPGothic")

# What a prefix gets besides Wine's own set-up, as KEY|NAME|TYPE|DATA. A crashing test must fail,
# not wait behind Wine's crash dialog.
OSD_PREFIX_SETTINGS=('HKCU\Software\Wine\WineDbg|ShowCrashDialog|REG_DWORD|0')
for _pair in "${OSD_FONT_REPLACEMENTS[@]}"; do
    OSD_PREFIX_SETTINGS+=("HKCU\\Software\\Wine\\Fonts\\Replacements|${_pair%%=*}|REG_SZ|${_pair#*=}")
done
unset _pair

# Written into a prefix once its whole set-up is on disk, with the settings it got: a prefix without
# it (or with other settings) was left half-made by an interrupted script, or by older scripts.
OSD_PREFIX_MARK=osd-setup-done

osd_prefix_finished() {
    [ -f "$1/$OSD_PREFIX_MARK" ] && [ "$(<"$1/$OSD_PREFIX_MARK")" = "$(printf '%s\n' "${OSD_PREFIX_SETTINGS[@]}")" ]
}

# osd_wine PREFIX DISPLAY COMMAND...: one Windows command, with its streams on /dev/null (else
# Wine's background services would hold the caller's output pipe open).
osd_wine() {
    osd_run env WINEPREFIX="$1" DISPLAY="$2" "$OSD_BUILD/wine-run.sh" "${@:3}" </dev/null >/dev/null 2>&1
}

# Ends the prefix's Wine server and every Windows process on it. The server writes the registry
# out as it ends, and `wineserver -k` waits for that.
osd_stop_wine() {
    [ -d "$1" ] || return 0
    (osd_exec_without_locks env WINEPREFIX="$1" "$OSD_WINESERVER" -k) </dev/null >/dev/null 2>&1 || true
}

# For a prefix whose server has ended. Debian's Wine keeps the server's folder under TMPDIR and
# names it in the prefix's file "wineserver": with the prefix gone, nothing would remove it.
osd_remove_prefix() {
    local server_dir=""
    [ -f "$1/wineserver" ] && server_dir=$(<"$1/wineserver")
    case $server_dir in
    wine-??????) rm -rf "${TMPDIR:-/tmp}/$server_dir" ;;
    esac
    rm -rf "$1"
}

# osd_finish_prefix PREFIX DISPLAY: for a caller that holds the prefix alone, so that any Wine
# server still running for it was left by a killed script: stops that, then makes the prefix unless
# it is finished.
osd_finish_prefix() {
    local prefix=$1 display=$2 setting key name type data
    osd_stop_wine "$prefix"
    osd_prefix_finished "$prefix" && return 0
    if [ -e "$prefix" ]; then
        osd_log "making the Wine prefix $prefix anew: its set-up was never finished"
        osd_remove_prefix "$prefix"
    fi
    mkdir -p "$prefix"
    osd_wine "$prefix" "$display" cmd /c exit || osd_die "Wine did not start in $prefix"
    for setting in "${OSD_PREFIX_SETTINGS[@]}"; do
        IFS='|' read -r key name type data <<<"$setting"
        osd_wine "$prefix" "$display" reg add "$key" /v "$name" /t "$type" /d "$data" /f ||
            osd_die "setting $key\\$name in the Wine prefix $prefix"
    done
    # Until the server ends, the registry is only in its memory.
    osd_stop_wine "$prefix"
    printf '%s\n' "${OSD_PREFIX_SETTINGS[@]}" >"$prefix/$OSD_PREFIX_MARK"
}

# osd_take_prefix PREFIX: the prefix for this script alone, until it ends.
osd_take_prefix() {
    osd_lock "$1.lock" -x "the Wine prefix $1"
    OSD_OWN_PREFIXES+=("$1")
}

# osd_start_wine PREFIX DISPLAY: a taken prefix, made if need be, with a persistent Wine server of
# this script's own, which osd_cleanup stops. The server is up before any Windows program starts:
# else the first one could start a server of its own that keeps the program's output pipe (CTest's,
# say) open. Wine's background services are started here too, with their streams on /dev/null.
osd_start_wine() {
    local prefix=$1 display=$2
    osd_finish_prefix "$prefix" "$display"
    (osd_exec_without_locks env WINEPREFIX="$prefix" DISPLAY="$display" "$OSD_WINESERVER" -p) </dev/null >/dev/null 2>&1 ||
        osd_die "the Wine server did not start for $prefix"
    osd_wine "$prefix" "$display" cmd /c exit || osd_die "Wine did not start in $prefix"
}

# osd_share_prefix PREFIX DISPLAY: the prefix shared with other scripts that share it, as run.sh
# on a real display needs: a second panel must reach the first one through the same Wine server.
# It is made alone if need be; no persistent server is started, and none is stopped at the end.
osd_share_prefix() {
    local prefix=$1 display=$2
    osd_lock "$prefix.lock" -s "the Wine prefix $prefix"
    osd_prefix_finished "$prefix" && return 0
    osd_take_prefix "$prefix"
    osd_finish_prefix "$prefix" "$display"
    osd_lock "$prefix.lock" -s "the Wine prefix $prefix"
    unset 'OSD_OWN_PREFIXES[-1]'
}

# Starts the 1920 x 1080 display (DISPLAY) and the 3840 x 2160 one (OSD_DISPLAY_4K), each with
# its own Wine prefix and server; osd_cleanup stops them, also on failure. The prefixes are always
# taken in this order, so that two sessions never hold one each and wait for the other.
osd_start_session() {
    export OSD_WINEPREFIX_4K="$OSD_BUILD/wineprefix-4k"
    osd_take_prefix "$OSD_BUILD/wineprefix"
    osd_take_prefix "$OSD_WINEPREFIX_4K"
    osd_start_xvfb 1920x1080 DISPLAY
    osd_start_xvfb 3840x2160 OSD_DISPLAY_4K
    export DISPLAY OSD_DISPLAY_4K
    osd_start_wine "$OSD_BUILD/wineprefix" "$DISPLAY"
    osd_start_wine "$OSD_WINEPREFIX_4K" "$OSD_DISPLAY_4K"
}

#!/usr/bin/env bash
# For developers working on one part while others work on theirs:
#   scripts/dev.sh BUILD_DIR TARGET [ctest args...]
# configures BUILD_DIR when needed, builds only TARGET, then runs the tests labelled TARGET under a
# Wine session of its own (e.g. scripts/dev.sh build-fx effects_tests -R Kernel).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[ $# -ge 2 ] || osd_die "usage: scripts/dev.sh BUILD_DIR TARGET [ctest args...]"
osd_ensure_packages
OSD_BUILD=$(realpath -m "$1")
target=$2
shift 2
osd_lock_build
# Configured every time, so that targets of newly added folders are known.
osd_configure >/dev/null
log="$OSD_BUILD/dev-build.log"
if ! cmake --build "$OSD_BUILD" -j 4 --target "$target" >"$log" 2>&1; then
    grep -vE '^\[ *[0-9]+%\]' "$log" | head -80
    osd_die "building $target (full log: $log)"
fi
osd_unlock_build
grep -E 'warning' "$log" | head -20 || true
osd_start_session
osd_run ctest --test-dir "$OSD_BUILD" --output-on-failure -L "^$target\$" "$@" || osd_die "tests labelled $target"

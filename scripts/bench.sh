#!/usr/bin/env bash
# Builds the benchmarks and runs them under Wine on a virtual display, printing their reports.
#   scripts/bench.sh [BENCH_TARGET...]    (default: every benchmark; OSD_BUILD picks the build folder)
# Benchmarks report timings as ratios to a reference measured in the same run; nothing here passes
# or fails on a time.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

benches=("$@")
[ ${#benches[@]} -gt 0 ] || benches=(effects_bench panel_bench)

osd_ensure_packages
osd_lock_build
# Configured every time: a benchmark target added since the last run must be known to the build.
osd_configure >&2
# Only the benchmarks and what they link: the rest of the tree need not build for a measurement.
osd_build --target "${benches[@]}"
osd_unlock_build
osd_start_session
for bench in "${benches[@]}"; do
    exe=$(find "$OSD_BUILD/bench" -name "$bench.exe" | head -n 1)
    [ -n "$exe" ] || osd_die "no $bench.exe under $OSD_BUILD/bench"
    echo "== $bench (1920 x 1080)"
    osd_run "$OSD_BUILD/wine-run.sh" "$exe" </dev/null
    if [ "$bench" = panel_bench ]; then
        echo "== $bench (3840 x 2160)"
        osd_run env DISPLAY="$OSD_DISPLAY_4K" WINEPREFIX="$OSD_WINEPREFIX_4K" "$OSD_BUILD/wine-run.sh" "$exe" </dev/null
    fi
done

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine on virtual displays.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

osd_ensure_packages
osd_configure_and_build
osd_start_session
osd_run ctest --test-dir "$OSD_BUILD" --output-on-failure -j "$(nproc)" "$@" || osd_die "tests (ctest's report above)"

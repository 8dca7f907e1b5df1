#!/usr/bin/env bash
# Runs CI (.ci/run) of a fresh clone of this repository's committed HEAD, on a branch or detached,
# inside a minimal Debian 12 root, i.e. on a machine that has nothing installed, to show that the
# scripts install what they need themselves. As root:
#   scripts/fresh-root.sh [DIR]        (default /var/tmp/osd-fresh-root; the log is DIR/ci.log)
# The root is made once with `debootstrap --variant=minbase bookworm` from the Debian mirror in this
# machine's apt sources and kept as DIR/base; every run starts from a new copy of it (DIR/root),
# with /proc, /sys and /dev bound in and nothing else prepared. OSD_FRESH_BASE=1 makes the base anew.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-/var/tmp/osd-fresh-root}")
base=$dir/base
root=$dir/root
log=$dir/ci.log

say() { printf '[fresh-root] %s\n' "$*" >&2; }
die() {
    say "FAILED: $*"
    exit 1
}
# So that the mounts are undone on Ctrl-C or a kill too, even when the foreground command survives.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap, chroot and mounts)"
command -v debootstrap >/dev/null || die "debootstrap is not installed"

# The first bookworm mirror of the apt sources, in either the one-line or the deb822 format.
debian_mirror() {
    local files
    files=$(ls /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
    # shellcheck disable=SC2086
    [ -n "$files" ] && awk '
        FNR == 1 { flush() }
        function flush() { if (suites ~ /(^| )bookworm( |$)/ && uris != "") { split(uris, u, " "); print u[1]; found = 1; exit } uris = ""; suites = "" }
        /^[ \t]*#/ { next }
        $1 == "deb" { f = 2; if ($2 ~ /^\[/) { while (f <= NF && $f !~ /\]$/) f++; f++ }
                      if ($(f + 1) == "bookworm") { print $f; found = 1; exit } next }
        /^URIs:/ { uris = substr($0, index($0, ":") + 1); gsub(/^[ \t]+/, "", uris); next }
        /^Suites:/ { suites = substr($0, index($0, ":") + 1); gsub(/^[ \t]+/, "", suites); next }
        /^[ \t]*$/ { flush() }
        END { if (!found) flush() }
    ' $files
}

make_base() {
    local mirror
    mirror=$(debian_mirror)
    [ -n "$mirror" ] || die "no bookworm mirror in /etc/apt/sources.list*"
    say "debootstrap --variant=minbase bookworm from $mirror"
    rm -rf "$base.new"
    debootstrap --variant=minbase bookworm "$base.new" "$mirror" >"$dir/debootstrap.log" 2>&1 ||
        die "debootstrap (see $dir/debootstrap.log)"
    mv "$base.new" "$base"
}

unmount_all() {
    local m
    for m in dev sys proc; do
        mountpoint -q "$root/$m" || continue
        umount -R "$root/$m" 2>/dev/null || umount -R -l "$root/$m" || say "could not unmount $root/$m"
    done
}

mkdir -p "$dir"
[ "${OSD_FRESH_BASE:-0}" = 1 ] && rm -rf "$base"
[ -d "$base" ] || make_base

# A mount left by an earlier run that was killed must not be copied or deleted through.
unmount_all
rm -rf "$root"
cp -a "$base" "$root"

# The commit, not a branch name: a detached HEAD has none, and its commit may lie on no branch. A
# clone brings the source's HEAD along, so the commit is there either way.
commit=$(git -C "$repo" rev-parse HEAD)
branch=$(git -C "$repo" symbolic-ref -q --short HEAD) || branch="detached HEAD"
[ -z "$(git -C "$repo" status --porcelain --untracked-files=no)" ] || say "uncommitted changes are not part of the run"
git clone -q --no-checkout "$repo" "$root/ci/src" || die "cloning $repo"
git -C "$root/ci/src" checkout -q --detach "$commit" || die "checking out $commit in the clone of $repo"
say "running .ci/run of $branch at ${commit:0:12} in $root"

trap unmount_all EXIT
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"

start=$(date +%s)
set +e
chroot "$root" /usr/bin/env -i HOME=/root CI=true PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c 'cd /ci/src && exec bash .ci/run' </dev/null >"$log" 2>&1
code=$?
set -e
say "exit code $code after $(($(date +%s) - start)) s; log: $log"
tail -n 5 "$log" >&2
exit "$code"

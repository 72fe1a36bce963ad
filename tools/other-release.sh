#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs `make test` as a newcomer would on the other supported Debian release than this
# machine's (Debian 13 on Debian 12, Debian 12 on Debian 13): in a minimal root of that
# release made from Debian's packages with debootstrap, on a fresh clone of the current
# commit. The root is made once, in DIR/debianN-root, and reused; the packages `make test`
# installs stay in it. Run as root.
# Usage: tools/other-release.sh DIR [MAKE_ARGUMENT...]
# CI and every MAKE_ARGUMENT (JOBS=4) reach the `make test` inside the root.
set -eu

[ $# -ge 1 ] || {
    echo "Usage: $0 DIR [MAKE_ARGUMENT...]" >&2
    exit 2
}
dir=$1
shift
[ "$(id -u)" = 0 ] || {
    echo "$0: debootstrap, chroot and mounts need root" >&2
    exit 1
}

. /etc/os-release
case ${VERSION_CODENAME:-} in
bookworm) release=13 suite=trixie ;;
trixie) release=12 suite=bookworm ;;
*)
    echo "$0: this machine is ${PRETTY_NAME:-unknown}, neither Debian 12 nor Debian 13" >&2
    exit 1
    ;;
esac
mirror=http://deb.debian.org/debian

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
root=$dir/debian$release-root
# One run at a time in a root: a run owns the clone in it and every process in it.
exec 9>"$root.lock"
flock -n 9 || {
    echo "$0: another run uses $root" >&2
    exit 1
}
source=$(git rev-parse --path-format=absolute --git-common-dir)
commit=$(git rev-parse HEAD)

# A mount under PATH, in this mount namespace: a root whose making or run was broken off
# with its mounts still in place is never removed, only reported.
mounted_under() {
    awk -v path="$1" '$5 == path || index($5, path "/") == 1 { found = 1 } END { exit !found }' \
        /proc/self/mountinfo
}

# Made under another name and renamed when complete, so that an interrupted debootstrap
# leaves no root that looks whole; the next run starts it again. debootstrap mounts /proc
# and /sys in the new root while it installs; in a mount namespace of its own these mounts
# end with it, whatever ends it.
if [ ! -d "$root" ]; then
    partial=$root.partial
    if [ -e "$partial" ]; then
        if mounted_under "$partial"; then
            echo "$0: $partial has mounts; unmount them before it is made again" >&2
            exit 1
        fi
        rm -rf "$partial"
    fi
    echo "Making a Debian $release ($suite) root in $root"
    started=$(date +%s)
    unshare --mount --propagation private \
        debootstrap --variant=minbase --include=make,git "$suite" "$partial" "$mirror"
    mv "$partial" "$root"
    echo "Debian $release root made in $(($(date +%s) - started)) s"
fi

# Inside a mount namespace of its own: the root bound onto itself is a mount point, as a
# real system's root is, so that tests which make namespaces of their own (the screen
# reader's PID namespace with its own /proc) can; the host's /proc, /dev and /sys are bound
# in; the repository is seen read-only at /mnt/origin to be cloned. Every mount ends with
# the namespace; processes the tests leave behind in the root, which are this run's (the
# lock), are ended before it.
# shellcheck disable=SC2016 # expanded by the inner shell
exec unshare --mount --propagation private sh -eu -c '
root=$1 source=$2 commit=$3
shift 3
mount --bind "$root" "$root"
for fs in proc dev sys; do
    mount --rbind "/$fs" "$root/$fs"
done
mkdir -p "$root/mnt/origin"
mount --bind -o ro "$source" "$root/mnt/origin"
cp /etc/resolv.conf "$root/etc/resolv.conf"
leftovers() {
    for proc in /proc/[0-9]*; do
        if [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ]; then
            echo "${proc#/proc/}"
        fi
    done
}
end_leftovers() {
    pids=$(leftovers)
    [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
}
trap end_leftovers EXIT
trap "exit 130" INT TERM
# A fresh clone each run, of the commit this machine has checked out, built and tested as
# `make test` does on that release: first installing the packages it needs.
started=$(date +%s)
status=0
env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 TERM="${TERM:-dumb}" ${CI:+CI="$CI"} \
    chroot "$root" sh -eu -c "
        rm -rf /root/tribolo
        git -c safe.directory=\"*\" clone --quiet --no-checkout /mnt/origin /root/tribolo
        cd /root/tribolo
        git -c advice.detachedHead=false checkout --quiet \"\$0\"
        echo \"Testing \$(git log -1 --format=\"%h %s\") on \$(. /etc/os-release && echo \"\$PRETTY_NAME\")\"
        exec make test \"\$@\"
    " "$commit" "$@" 9>&- || status=$?
echo "make test in the root: $(($(date +%s) - started)) s, exit status $status"
exit "$status"
' other-release "$root" "$source" "$commit" "$@"

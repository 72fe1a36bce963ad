#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, as root, those of the given Debian packages that are missing: updates the
# package lists once and installs them. Run as another user, prints the command to run
# as root and fails. Waits for another apt or dpkg run (an unattended upgrade at first
# boot) to finish instead of failing at once.
# Usage: tools/deps.sh PACKAGE...
set -eu

# Present is a package whose files are in place: installed, or unpacked and configured
# only in part (half-configured, unpacked) or waiting for a trigger (triggers-awaited,
# triggers-pending). Missing: never installed, removed with its configuration kept
# (config-files), or broken off while it was unpacked (half-installed).
missing=
for package in "$@"; do
    state=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) || state=not-installed
    case $state in
    installed | triggers-pending | triggers-awaited | half-configured | unpacked) ;;
    *) missing="$missing $package" ;;
    esac
done
[ -n "$missing" ] || exit 0

if [ "$(id -u)" != 0 ]; then
    echo "Missing Debian packages:$missing"
    echo "Install them as root with:"
    echo "  apt-get update && apt-get install -y --no-install-recommends$missing"
    exit 1
fi

# apt-get waits for the dpkg lock by itself, up to the time-out given; it does not wait
# for the lock of the package lists, so an update that finds it held is tried again.
lock_timeout=300
apt() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$lock_timeout "$@"
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
waited=0
until apt update >"$log" 2>&1; do
    if ! grep -q 'Could not get lock' "$log" || [ "$waited" -ge "$lock_timeout" ]; then
        cat "$log" >&2
        exit 1
    fi
    [ "$waited" -gt 0 ] || echo "Waiting for another apt run to release the package lists"
    sleep 1
    waited=$((waited + 1))
done
cat "$log"
echo "Installing:$missing"
# shellcheck disable=SC2086 # one word per package
apt install -y --no-install-recommends $missing

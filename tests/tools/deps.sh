#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The install step as it meets a machine at work: Debian's own dpkg-query reads a package
# database of our making (DPKG_ADMINDIR) with a package in every state, and apt-get and id
# are stand-ins on the PATH that log what they are asked, so that nothing is installed.
# Usage: deps.sh TOOLS_DEPS_SH
set -euo pipefail
deps=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# One package in each state dpkg knows, by name; "nowhere" is not in the database at all.
mkdir -p "$work/admin/info" "$work/admin/updates" "$work/bin"
touch "$work/admin/available"
stanza() { # name status [more fields]
    printf 'Package: %s\nStatus: %s\nMaintainer: Nobody <nobody@example.org>\n' "$1" "$2"
    printf 'Architecture: all\nVersion: 1\n%sDescription: a package in state %s\n\n' "${3:-}" "$2"
}
{
    stanza installed 'install ok installed'
    stanza held 'hold ok installed'
    stanza leaving 'deinstall ok installed'
    stanza pending 'install ok triggers-pending' $'Triggers-Pending: /usr/share/example\n'
    stanza awaiting 'install ok triggers-awaited' $'Triggers-Awaited: pending\n'
    stanza halfconfigured 'install ok half-configured'
    stanza unpacked 'install ok unpacked'
    stanza halfinstalled 'install reinstreq half-installed'
    stanza configfiles 'deinstall ok config-files' \
        $'Config-Version: 1\nConffiles:\n /etc/example 00000000000000000000000000000000\n'
    stanza notinstalled 'unknown ok not-installed'
} >"$work/admin/status"
export DPKG_ADMINDIR=$work/admin
present=(installed held leaving pending awaiting halfconfigured unpacked)
missing=(halfinstalled configfiles notinstalled nowhere)
for package in "${present[@]}" "${missing[@]}"; do
    dpkg-query -W -f='${Package}' "$package" >/dev/null 2>&1 || [ "$package" = nowhere ] ||
        fail "dpkg-query does not read the made-up database for $package"
done

# apt-get logs its arguments; the first update finds the package lists locked, as while
# an unattended upgrade runs, when APT_LOCKED is set.
cat >"$work/bin/apt-get" <<'STANDIN'
#!/bin/bash
echo "$*" >>"$LOG"
if [[ " $* " == *" update "* && -n "${APT_LOCKED:-}" && ! -e "$LOG.locked" ]]; then
    touch "$LOG.locked"
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
    exit 100
fi
[[ " $* " != *" install "* || -z "${APT_BROKEN:-}" ]] || { echo "E: broken" >&2; exit 100; }
STANDIN
cat >"$work/bin/id" <<'STANDIN'
#!/bin/sh
echo "$UID_OF_TEST"
STANDIN
chmod +x "$work/bin/apt-get" "$work/bin/id"
export PATH=$work/bin:$PATH

# Runs the install step as user $1 for the packages after it; leaves the status in
# $status, the output in $out and what apt-get was asked in $asked.
run() {
    export UID_OF_TEST=$1 LOG=$work/apt.log
    rm -f "$LOG" "$LOG.locked"
    shift
    status=0
    out=$("$deps" "$@" 2>&1) || status=$?
    asked=$(cat "$LOG" 2>/dev/null || true)
}
lock='-o DPkg::Lock::Timeout=300'

# Everything whose files are in place counts as present: nothing to do, as any user.
for user in 0 1000; do
    run "$user" "${present[@]}"
    [ "$status" = 0 ] || fail "as user $user, present packages are called missing: $out"
    [ -z "$asked" ] || fail "apt-get was run for present packages: $asked"
done

# As another user: the exact command for root, with the missing packages only.
run 1000 "${present[@]}" "${missing[@]}"
[ "$status" = 1 ] || fail "as a user, the step ended with $status: $out"
[ -z "$asked" ] || fail "apt-get was run by a user: $asked"
expected=${missing[*]}
grep -qxF "Missing Debian packages: $expected" <<<"$out" || fail "the missing packages: $out"
grep -qxF "  apt-get update && apt-get install -y --no-install-recommends $expected" <<<"$out" ||
    fail "the command for root: $out"

# As root: the lists updated once, then the missing ones installed, each call waiting for
# the dpkg lock; the update tried again while the lists are locked.
for locked in '' 1; do
    export APT_LOCKED=$locked
    run 0 "${present[@]}" "${missing[@]}"
    [ "$status" = 0 ] || fail "as root, the step failed: $out"
    want="$lock update"
    [ -z "$locked" ] || want="$want"$'\n'"$lock update"
    want="$want"$'\n'"$lock install -y --no-install-recommends $expected"
    [ "$asked" = "$want" ] || fail "apt-get was asked (locked: ${locked:-no}):
$asked
instead of:
$want"
done
unset APT_LOCKED

# A failed installation fails the step.
export APT_BROKEN=1
run 0 nowhere
[ "$status" != 0 ] || fail "a failed apt-get install went unnoticed: $out"
echo "deps: ${#present[@]} states present, ${#missing[@]} missing; apt-get asked as it must be"

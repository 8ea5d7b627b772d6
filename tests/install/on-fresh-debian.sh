#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A command of the project on a brand-new Debian 12, from this repository alone, as root:
#   tests/install/on-fresh-debian.sh [COMMAND]     (default: bash tests/install/deb-on-fresh-system.sh)
# It makes a minimal bookworm system with debootstrap in a folder of its own (the base is kept as
# a tarball beside it, so later runs skip the download), clones the committed state of this
# repository into it and runs COMMAND there with no display, the way a newcomer's machine would.
# Uncommitted changes are not there. The mirror is the one apt uses here.
set -euo pipefail
cd "$(dirname "$0")/../.."
. script/lib/packages.sh
[ "$(id -u)" -eq 0 ] || { echo "$0: run it as root" >&2 && exit 2; }
command=${*:-bash tests/install/deb-on-fresh-system.sh}
need_packages debootstrap git

base=${FRESH_DEBIAN_BASE:-/var/tmp/bigletters-fresh-debian.tar}
root=$(mktemp -d /var/tmp/bigletters-fresh-debian.XXXXXX)
mounted=()
# shellcheck disable=SC2317 # run by the trap
cleanup() {
    local point
    # lazily: a process of the command may still hold a file there
    for point in "${mounted[@]}"; do umount -R -l "$point" 2>/dev/null || true; done
    rm -rf --one-file-system "$root" || true
}
trap cleanup EXIT

# the first mirror apt reads its packages from here, as a newcomer's system would
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
    grep -v -e security -e nodesource | head -n 1 || true)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list 2>/dev/null || true)
[ -n "$mirror" ] || { echo "$0: no Debian mirror in apt's sources" >&2 && exit 2; }

if [ -f "$base" ]; then
    tar -C "$root" -xf "$base"
else
    echo "Making a minimal Debian 12 in $root (once; kept as $base)"
    debootstrap --variant=minbase --include=git,ca-certificates bookworm "$root" "$mirror" \
        >"$base.log" 2>&1 || { tail -n 5 "$base.log" >&2; exit 2; }
    tar -C "$root" -cf "$base.part" . && mv "$base.part" "$base"
fi
cp /etc/resolv.conf "$root/etc/"
for point in dev proc sys; do
    mount --rbind "/$point" "$root/$point"
    mounted+=("$root/$point")
done
git clone -q "$PWD" "$root/root/project"
echo "Running '$command' on a fresh Debian 12"
status=0
chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb CI="${CI:-}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /root/project && $command" </dev/null || status=$?
echo "'$command' on a fresh Debian 12 ended with status $status"
exit "$status"

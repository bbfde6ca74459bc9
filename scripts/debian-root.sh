#!/usr/bin/env bash
# Runs a command on this checkout inside a minimal root of another Debian release, made with debootstrap
# from the Debian package registry, so that the build and the tests can be tried on a release this machine
# does not run. Needs root (debootstrap, mounts and chroot): it runs itself through sudo otherwise.
#
#   scripts/debian-root.sh trixie env BUILD_DIR=/src/build scripts/test.sh
#   scripts/debian-root.sh trixie bash          # a shell inside the root, in the copy of the checkout
#
# The command runs in the copy of the checkout with a clean environment; give it variables with env. Keep build
# folders outside the copy (BUILD_DIR=/src/build), which is made anew at every run.
#
# The root is kept in $TOMO_DEBIAN_ROOTS/<release> (default /var/cache/tomobrowse/roots) and used again on
# the next run; a machine without one makes it anew (about a minute, then the project's packages). The
# checkout's files (tracked and new ones that git does not ignore, as they are in the working tree) are
# copied to /src/tomobrowse in the root; build folders there and ccache's cache stay between runs.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 RELEASE COMMAND [ARGUMENT...]" >&2
    exit 2
fi
release="$1"
shift
case "$release" in
bookworm | trixie | forky | sid) ;;
*)
    echo "debian-root: $release is not a Debian release this script knows" >&2
    exit 2
    ;;
esac
if [ "$(id -u)" -ne 0 ]; then
    # debootstrap, mount and chroot need root.
    exec sudo TOMO_DEBIAN_ROOTS="${TOMO_DEBIAN_ROOTS:-}" TOMO_DEBIAN_MIRROR="${TOMO_DEBIAN_MIRROR:-}" "$0" "$release" "$@"
fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
roots="${TOMO_DEBIAN_ROOTS:-/var/cache/tomobrowse/roots}"
[ -n "$roots" ] || roots=/var/cache/tomobrowse/roots
root="$roots/$release"
mirror="${TOMO_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian

if [ ! -f "$root/.complete" ]; then
    if ! command -v debootstrap >/dev/null; then
        echo "debian-root: installing debootstrap"
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null \
            || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
                --no-install-recommends debootstrap >/dev/null; }
    fi
    echo "debian-root: making a $release root in $root"
    # A run that was killed may have left the machine's own /dev mounted inside: never delete through it.
    if grep -q " $root/" /proc/mounts; then
        echo "debian-root: $root has file systems mounted inside; unmount them first" >&2
        exit 1
    fi
    rm -rf "$root"
    mkdir -p "$roots"
    debootstrap --variant=minbase --include=ca-certificates,git "$release" "$root" "$mirror" >"$roots/$release.log" 2>&1 \
        || { tail -n 20 "$roots/$release.log" >&2; exit 1; }
    # A throw-away root: dpkg need not sync every file it unpacks, and needs no manuals.
    echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/tomobrowse-unsafe-io"
    printf 'path-exclude /usr/share/%s/*\n' doc man info >"$root/etc/dpkg/dpkg.cfg.d/tomobrowse-no-docs"
    touch "$root/.complete"
else
    echo "debian-root: using the $release root in $root"
fi

mounted=()
unmount_all() {
    local index
    for ((index = ${#mounted[@]} - 1; index >= 0; index--)); do
        umount -l "${mounted[index]}" 2>/dev/null || true
    done
}
trap unmount_all EXIT
mount_in_root() { # mount_in_root <what> <where inside the root> [options...]
    local target="$root$2"
    mkdir -p "$target"
    if ! mountpoint -q "$target"; then
        mount "${@:3}" "$1" "$target"
        mounted+=("$target")
    fi
}
mount_in_root proc /proc -t proc
mount_in_root sysfs /sys -t sysfs
mount_in_root /dev /dev --bind
mount_in_root devpts /dev/pts -t devpts -o newinstance,ptmxmode=0666
mount_in_root tmpfs /dev/shm -t tmpfs -o mode=1777
mount_in_root tmpfs /run -t tmpfs -o mode=755
cp /etc/resolv.conf "$root/etc/resolv.conf"

# The checkout as it is, without build folders.
rm -rf "$root/src/tomobrowse"
mkdir -p "$root/src/tomobrowse"
(cd "$here" && git ls-files -z --cached --others --exclude-standard | xargs -0 -r sh -c \
    'for file; do [ -e "$file" ] && printf "%s\0" "$file"; done' sh) \
    | (cd "$here" && tar --null -T - -cf -) | tar -C "$root/src/tomobrowse" -xf -

chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c 'cd /src/tomobrowse && exec "$@"' bash "$@"

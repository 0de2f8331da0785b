# A bare Debian 12 system to run something in, shared by scripts/bare-run and
# scripts/bare-build. Sourced, not run; as root.
#
# The bare system is made once with `debootstrap --variant=minbase bookworm`
# and kept as a pristine tarball ($VORLANTIS_BARE_DIR, default
# /var/tmp/vorlantis-bare); every run unpacks a new copy of it, so no run sees
# what an earlier one installed. The copy is deleted afterwards unless
# VORLANTIS_BARE_KEEP=1.
set -euo pipefail

bare_cache=${VORLANTIS_BARE_DIR:-/var/tmp/vorlantis-bare}
bare_mirror=${VORLANTIS_BARE_MIRROR:-http://deb.debian.org/debian}
bare_pristine=$bare_cache/bookworm-minbase.tar

say() { printf '==> %s\n' "$*"; }

bare_need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "$(basename "$0"): needs root (debootstrap, chroot and mounts)" >&2
    exit 2
  fi
}

bare_make_pristine() {
  command -v debootstrap >/dev/null ||
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends debootstrap >/dev/null
  local tree
  tree=$(mktemp -d "$bare_cache/pristine.XXXXXX")
  # The tarball's top entry becomes each copy's /, which every user must be
  # able to enter; mktemp makes it private.
  chmod 0755 "$tree"
  say "making a bare Debian 12 in $tree"
  debootstrap --variant=minbase bookworm "$tree" "$bare_mirror" >"$tree.log" 2>&1 ||
    { tail -n 20 "$tree.log"; rm -rf --one-file-system "$tree"; return 1; }
  tar -C "$tree" -cf "$tree.tar" .
  # Another run may have made one meanwhile: either is as good.
  mv "$tree.tar" "$bare_pristine"
  rm -rf --one-file-system "$tree" "$tree.log"
}

bare_root=""
bare_mounted=()
bare_cleanup() {
  set +e
  [ -n "$bare_root" ] || return 0
  bare_stop_processes
  local i
  for ((i = ${#bare_mounted[@]} - 1; i >= 0; i--)); do
    umount "${bare_mounted[i]}" || umount -l "${bare_mounted[i]}"
  done
  if [ "${VORLANTIS_BARE_KEEP:-0}" = 1 ]; then
    say "kept the run's system in $bare_root"
  elif grep -qF " $bare_root/" /proc/self/mountinfo; then
    say "left $bare_root in place: something is still mounted inside it"
  else
    # Never into a mount that is still there, such as the machine's /dev.
    rm -rf --one-file-system "$bare_root"
  fi
}
# Whatever the run left behind inside this chroot (and only there) is ended.
bare_stop_processes() {
  local link pid
  for link in /proc/[0-9]*/root; do
    pid=${link#/proc/}
    pid=${pid%/root}
    [ "$(readlink "$link" 2>/dev/null)" = "$bare_root" ] && kill -KILL "$pid" 2>/dev/null
  done
  return 0
}

bare_mount() {
  mkdir -p "$bare_root$2"
  mount "${@:3}" "$1" "$bare_root$2"
  bare_mounted+=("$bare_root$2")
}

# A fresh copy of the bare system, with /proc, /sys, /dev and the name
# server; sets bare_root. Taken down again when the script exits.
bare_start() {
  bare_need_root
  mkdir -p "$bare_cache"
  [ -f "$bare_pristine" ] || bare_make_pristine
  bare_root=$(mktemp -d "$bare_cache/run.XXXXXX")
  trap bare_cleanup EXIT
  say "unpacking the bare system into $bare_root"
  tar -C "$bare_root" -xf "$bare_pristine"
  chmod 0755 "$bare_root"
  bare_mount proc /proc -t proc
  bare_mount sysfs /sys -t sysfs
  bare_mount /dev /dev --bind
  bare_mount tmpfs /dev/shm -t tmpfs
  bare_mount devpts /dev/pts -t devpts -o newinstance,ptmxmode=0666
  cp /etc/resolv.conf "$bare_root/etc/resolv.conf"
}

# Runs the shell command $1 inside the bare system as root, in a clean
# environment.
bare_chroot() {
  chroot "$bare_root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "$1"
}

#!/usr/bin/env bash
# Runs a command in a mount namespace of its own where every file system is
# read-only except the folders named (and /dev, /proc and /sys, as they
# are): a write anywhere else fails there, as on a builder whose /var/tmp
# or home is not writable. Root only, since no user namespace makes the
# system's mounts writable again; elsewhere, or where a mount cannot be
# made read-only, it fails before the command starts, saying why.
#   read_only_system.sh WRITABLE-FOLDER... -- COMMAND...
set -eu
if [ "${HOURGATE_NAMESPACE_MADE:-}" != 1 ]; then
  [ "$(id -u)" -eq 0 ] || { echo "only root can make the system's mounts read-only in a namespace" >&2; exit 1; }
  exec env HOURGATE_NAMESPACE_MADE=1 unshare --mount --propagation private bash "$0" "$@"
fi
unset HOURGATE_NAMESPACE_MADE
writable=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  writable+=("$(realpath "$1")")
  shift
done
[ $# -gt 1 ] || { echo "usage: read_only_system.sh WRITABLE-FOLDER... -- COMMAND..." >&2; exit 1; }
shift
# Every mount point (mountinfo writes a space as \040), then the folders
# that stay writable, each a mount of its own again.
while read -r point; do
  printf -v point '%b' "$point"
  case $point in /dev | /dev/* | /proc | /proc/* | /sys | /sys/*) continue ;; esac
  mount -o remount,bind,ro "$point"
done < <(awk '{ print $5 }' /proc/self/mountinfo)
for folder in "${writable[@]}"; do
  mount --bind "$folder" "$folder"
  mount -o remount,bind,rw "$folder"
done
exec "$@"

#!/usr/bin/env bash
# Runs a command in a mount namespace of its own whose /dev holds no
# terminal device, as a chroot that mounted no devpts: no /dev/pts and no
# /dev/ptmx, only null, zero, full, random, urandom, tty and the fd links.
# As root it needs the mount namespace alone, otherwise a user namespace
# where the builder is root. Where neither can be had it fails before it
# starts the command, with unshare's or mount's reason.
#   without_terminal_device.sh COMMAND...
set -eu
if [ "${HOURGATE_NAMESPACE_MADE:-}" != 1 ]; then
  namespace=(unshare --mount --propagation private)
  [ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-root-user --mount --propagation private)
  exec env HOURGATE_NAMESPACE_MADE=1 "${namespace[@]}" bash "$0" "$@"
fi
unset HOURGATE_NAMESPACE_MADE
# The system's /dev kept aside for its nodes, then a new one over it.
old=$(mktemp -d)
mount --rbind /dev "$old"
mount -t tmpfs -o mode=755,size=64k hourgate-dev /dev
for node in null zero full random urandom tty; do
  : >"/dev/$node"
  mount --bind "$old/$node" "/dev/$node"
done
umount -l "$old"
rmdir "$old"
ln -s /proc/self/fd /dev/fd
name=(stdin stdout stderr)
for fd in 0 1 2; do ln -s "/proc/self/fd/$fd" "/dev/${name[$fd]}"; done
[ ! -e /dev/ptmx ] && [ ! -e /dev/pts ]
exec "$@"

#!/usr/bin/env bash
# The real program's Device Settings (Configuration) on a card that stops answering, measured
# from outside as silent_card_run.sh measures playback: tavo runs under Xvfb and is driven with
# xdotool; the card is a removable drive as the dialog looks for one, an ext4 volume in an image
# file served by slow_card_fs (2 ms a request, 25 MB/s) through a loop device marked removable.
# It all runs in a mount namespace of its own (the script enters one), so that nothing else on
# the machine sees the drive. Needs root (losetup, mount), ext4, and the build's tavo and
# slow_card_fs.
#
#   bench/settings_card_run.sh [--models K240,K260] [--stop-modes reads,all] [--tavo PATH]
#                              [--build build/release] [--out /tmp/settings_card_run] [--display :N]
#
# --tavo: another build of the program (to compare with), the build's own by default.
# For every model and stop mode, each with a fresh program and card:
#  open  a config.bin is put on the card once the program has started (so that it reads it
#        from the card, not from what the kernel kept), the card stops (SIGUSR1), then
#        Configuration is clicked: the UI thread's longest stall
#        (sampled from /proc every 10 ms) until a new window shows (30 s at most; then the card
#        answers again), and the names of the windows shown (screenshot in --out).
#  save  Configuration on the answering card, then the card stops and Save is pressed: the
#        longest stall until a window shows or the dialog closes (30 s at most; then the card
#        answers again), what shows, and what the card holds afterwards (a whole config.bin or
#        none, and no temporary file beside it).
# The loop device keeps the volume's names and attributes, and whatever the kernel read of it,
# as a card reader's does: a stopped card holds what must reach the card itself.
set -euo pipefail

if [ -z "${SETTINGS_CARD_RUN_NS:-}" ]; then
  SETTINGS_CARD_RUN_NS=1 exec unshare -m --propagation private "$0" "$@"
fi

build=build/release
out=/tmp/settings_card_run
cards=/tmp
display=
models=K240,K260
stop_modes=reads,all
other_tavo=
. "$(dirname "$0")/real_card_lib.sh"
while [ $# -gt 0 ]; do
  case "$1" in
    --models) models=$2; shift 2 ;;
    --stop-modes) stop_modes=$2; shift 2 ;;
    --tavo) other_tavo=$(realpath "$2"); shift 2 ;;
    *) real_card_option "$1" "${2:-}" && shift 2 || { sed -n '/^set -euo/q; 2,$p' "$0" >&2; exit 2; } ;;
  esac
done
real_card_start settings_card_run losetup mkfs.ext4 mount blockdev
slow_card_options=--writable
if [ -n "$other_tavo" ]; then tavo=$other_tavo; fi

loop= volume=$work/volume removable=$work/removable
end_extras() {
  if [ -n "$card_pid" ]; then kill -USR2 "$card_pid" 2>/dev/null || true; fi
  umount -l "$volume" 2>/dev/null || true
  if [ -n "$loop" ]; then umount "/sys/block/${loop#/dev/}/removable" 2>/dev/null || true; losetup -d "$loop" 2>/dev/null || true; fi
  loop=
}

# The card: a route log and no config.bin yet (Save writes a new one), on a volume in an image
# the slow card serves, mounted through a loop device the program takes for a card reader's.
mount_volume() {
  local source=$work/source
  rm -rf "$source"
  mkdir -p "$source" "$volume"
  truncate -s 64M "$source/card.img"
  mkfs.ext4 -q -F -L TAVO "$source/card.img"
  mount_card 2000 "$source"
  loop=$(losetup -f --show "$mnt/card.img")
  echo 1 >"$removable"
  mount --bind "$removable" "/sys/block/${loop#/dev/}/removable"
  mount -t ext4 "$loop" "$volume"
  mkdir -p "$volume/DrvInfo" "$volume/DCIM"
  head -c 4012 /dev/zero >"$volume/DrvInfo/tavo_000.drv"
  forget_volume
}
# Mounts the volume again, so that the kernel keeps none of what was written or read: the
# program's next look at the card reaches the card.
forget_volume() {
  umount "$volume"
  blockdev --flushbufs "$loop"
  mount -t ext4 "$loop" "$volume"
}
# A config.bin of the family's size, put on the card once the program has looked for one at its
# start (it found none), so that opening Configuration looks at the card itself.
config_size() { case "$model" in K240) echo 428 ;; *) echo 500 ;; esac; }
put_config() {
  head -c "$(config_size)" /dev/zero >"$volume/config.bin"
  forget_volume
}
unmount_volume() { end_extras; unmount_card; }

declare -a rows
measure() { # run name
  local before said whole=- stall
  mount_volume
  start_tavo
  wait_window
  sleep 2
  before=$(windows_now)
  if [ "$1" = save ]; then
    click $(button_xy configuration)
    await_windows "$before" || true
    sleep 1
    before=$(windows_now)
  else
    put_config
  fi
  stop_card
  sleep 0.3
  stall_begin
  if [ "$1" = save ]; then
    xdotool key Return # Save is the dialog's default button
  else
    click $(button_xy configuration)
  fi
  if await_windows "$before"; then said=$(names_of $new_windows); else said="(nothing in 30 s)"; fi
  [ -n "$new_windows" ] || { [ "$(windows_now)" = "$before" ] || said="(a window closed)"; }
  sleep 0.5
  shot "$model-$stop_mode-$1"
  stall_end
  stall=$stall_longest
  kill -USR2 "$card_pid"
  sleep 2
  if [ "$1" = save ]; then
    local left
    left=$(find "$volume" -maxdepth 1 -name '.config.bin.*' | wc -l)
    whole="$(stat -c %s "$volume/config.bin" 2>/dev/null || echo no) config.bin, $left temporary"
  fi
  rows+=("$model|$stop_mode|$1|$stall|$said|$whole")
  end_program
  unmount_volume
}

for model in ${models//,/ }; do
  for stop_mode in ${stop_modes//,/ }; do
    for run in open save; do measure "$run"; done
  done
done
echo "program: $tavo"
echo "model|stop mode|run|longest UI stall ms|windows shown|config.bin after"
printf '%s\n' "${rows[@]}"

#!/usr/bin/env bash
# The real program's file dialogs on a card that is slow, or that holds a save's rename, measured
# from outside as settings_card_run.sh measures Device Settings: tavo runs under Xvfb, driven
# with xdotool, on a sample card served by slow_card_fs (--writable), every request of which
# costs the card's answer time. Each dialog's start folder and notice come from the program's
# debug log (QT_LOGGING_RULES tavo.filedialog.debug); the UI thread's longest stall is sampled
# from /proc every 10 ms, from the click that opens the dialog until it is closed.
#
#   bench/dialog_card_run.sh [--models K240,K260] [--cases slow-20ms-1s,...,held-2ms-1s] [--strace]
#                            [--tavo PATH] [--build build/release] [--out /tmp/dialog_card_run] [--display :N]
#
# --tavo: another build of the program (to compare with), the build's own by default.
# --strace runs the program under strace -f -T -tt -e trace=%file,%desc (into --out), to see
# which calls of a dialog's folder check cost the card's requests (its timings are strace's).
#
# A case, "<kind>-<N>ms-<S>s", runs a fresh program on a fresh copy of the model's card answering
# each request in N ms, whose names and attributes the kernel keeps S s (1: a network or FUSE
# mount, 3600: a card reader). Its Open dialog starts in the card's DCIM folder (tavo.ini).
#  slow  the card served read-only; each dialog in turn on the idle card, closed with Escape:
#        Open, Device Time's Save, Device Settings' Save (Save As: the FUSE card is no removable
#        drive, so the program asks where); then Open again, taken with Return (or sent to the
#        card's DCIM folder by typing it, when it started elsewhere), the first pair played, and
#        Snapshot while it plays (its reads share the card's bus with the dialog's questions).
#  held  the card's root holds an old config.bin; Open (taken, the first pair played), then Device
#        Settings' Save As at the card's config.bin, the card stopped (slow_card_fs renames mode:
#        only renames wait) just before the overwrite is confirmed; what the program says; then,
#        while the rename is held, Open, Device Time's Save, Snapshot, and a second Device
#        Settings save over the same file (what it says); the card answers again, and what its
#        root holds: the old config.bin whole, or a new one whole, and no temporary file. Each
#        Save As types the card's config.bin: how late its keys were handled (type_keys).
# Screenshots of every dialog and message go into --out, with the program's stderr.
set -euo pipefail

build=build/release
out=/tmp/dialog_card_run
cards=/tmp
display=
models=K240,K260
cases=slow-20ms-1s,slow-20ms-3600s,slow-50ms-1s,slow-50ms-3600s,held-2ms-3600s,held-2ms-1s
tracer=()
other_tavo=
. "$(dirname "$0")/real_card_lib.sh"
while [ $# -gt 0 ]; do
  case "$1" in
    --models) models=$2; shift 2 ;;
    --cases) cases=$2; shift 2 ;;
    --strace) tracer=(strace -f -T -tt -e trace=%file,%desc); shift ;;
    --tavo) other_tavo=$(realpath "$2"); shift 2 ;;
    *) real_card_option "$1" "${2:-}" && shift 2 || { sed -n '/^set -euo/q; 2,$p' "$0" >&2; exit 2; } ;;
  esac
done
real_card_start dialog_card_run cmp "${tracer[@]:0:1}"
if [ -n "$other_tavo" ]; then tavo=$other_tavo; fi
tavo_env+=(QT_LOGGING_RULES=tavo.filedialog.debug=true)

config_size() { case "$model" in K240) echo 428 ;; *) echo 500 ;; esac; }

# The case's card: the model's sample card (its files linked, never written: saves make new
# files and rename them), with an old config.bin of its own at the root. Writable only when the
# case saves: the kernel asks a writable FUSE mount's attributes again after every listing and
# read (their access time), which a card reader's FAT does not.
mount_case_card() { # request ms, seconds the kernel keeps names, writable (yes/no)
  local source=$work/source
  rm -rf "$source"
  cp -al "$(sample_card "$model" 3)" "$source"
  head -c "$(config_size)" /dev/zero | tr '\0' 'o' >"$work/old-config.bin"
  cp "$work/old-config.bin" "$source/config.bin"
  slow_card_options="--request-delay-us $(($1 * 1000)) --attr-timeout-s $2"
  [ "$3" = no ] || slow_card_options="$slow_card_options --writable"
  mount_card $(($1 * 1000)) "$source"
}

# A path as the table shows it: on the card, in home, or as it is.
shown_path() {
  case "$1" in
    "$mnt") echo "card /" ;; "$mnt"/*) echo "card ${1#"$mnt"}" ;;
    "$work/home") echo "home" ;; *) echo "$1" ;;
  esac
}
dialog_lines() { grep -c 'tavo.filedialog: starts in' "$stderr_file" || true; }

declare -a rows
row() { rows+=("$model|$case|$*"); }

# Opens a file dialog with the commands given, records its start folder, notice and the longest
# stall until it is closed with $close_keys (Escape unless set), and the windows the program
# shows after that (a message: screenshot).
close_keys=Escape
measure_dialog() { # label, commands that open it...
  local label=$1 lines line start notice asked_ms
  shift
  lines=$(dialog_lines)
  stall_begin
  "$@"
  local until=$(($(now_ms) + 15000))
  while [ "$(dialog_lines)" -le "$lines" ] && [ "$(now_ms)" -lt "$until" ]; do sleep 0.05; done
  if [ "$(dialog_lines)" -le "$lines" ]; then
    stall_end
    row "$label|(no dialog in 15 s)|-|$stall_longest|-"
    shot "$model-$case-$label-none"
    return
  fi
  line=$(grep 'tavo.filedialog: starts in' "$stderr_file" | tail -1)
  start=$(sed 's/.*starts in \(.*\) | asked .*/\1/' <<<"$line")
  notice=$(sed 's/.*| notice: \(.*\) | folders asked.*/\1/' <<<"$line")
  asked_ms=$(sed 's/.*folders asked in \([0-9]*\) ms.*/\1/' <<<"$line")
  sleep 1
  shot "$model-$case-$label"
  xdotool key $close_keys
  sleep 1
  stall_end
  row "$label|$(shown_path "$start")|$notice|$stall_longest|$asked_ms"
}

# What opens each dialog.
open_dialog() { click 35 28; }
snapshot_dialog() { click $(button_xy snapshot); }
time_window=
device_time_dialog() {
  local before
  before=$(windows_now)
  click $(button_xy clock)
  await_windows "$before" 10 || true
  time_window=${new_windows%% *}
  sleep 0.5
  xdotool key Return # Save, the dialog's default button
}
settings_window=
device_settings_dialog() {
  local before
  if [ -z "$settings_window" ]; then
    before=$(windows_now)
    click $(button_xy configuration)
    await_windows "$before" 15 || true
    settings_window=${new_windows%% *}
    sleep 0.5
  fi
  xdotool windowfocus --sync "$settings_window" 2>/dev/null || true
  xdotool key Return # Save, the dialog's default button
}
close_window() { # window
  [ -n "$1" ] || return 0
  xdotool windowfocus --sync "$1" 2>/dev/null && xdotool key Escape
  sleep 0.5
}

# Open, taken with Return, and the first pair played, so that Snapshot has a picture to take;
# a dialog that started elsewhere is sent to the card's DCIM folder as a user would, by typing
# it (Return goes into it, a second Return takes it).
open_and_play() {
  close_keys=ctrl+a measure_dialog "$1" open_dialog
  if [ "$(cut -d"|" -f4 <<<"${rows[-1]}")" != "card /DCIM" ]; then
    xdotool type --delay 20 "$mnt/DCIM"
    xdotool key Return
    sleep 1
  fi
  xdotool key Return
  sleep 1
  if folder_dialog_shown 0 >/dev/null; then # the card's folder was refused too
    xdotool key Escape
    sleep 0.5
    row "$1: the card's DCIM typed|refused: no pair played|-|-|-"
    return
  fi
  double_click 760 "$(list_row_y 1)"
  sleep 4
}
# Device Time's dialog is closed after its Save As.
device_time() { # label
  measure_dialog "$1" device_time_dialog
  close_window "$time_window"
}

# Waits ($2 seconds) until the program shows a window not in $1: new_windows.
await_new_window() { # windows before, seconds
  local until=$(($(now_ms) + $2 * 1000))
  new_windows=
  while [ "$(now_ms)" -lt "$until" ]; do
    new_windows=$(comm -13 <(echo "$1") <(windows_now) | tr '\n' ' ')
    [ -z "${new_windows// /}" ] || return 0
    sleep 0.05
  done
  return 1
}
# Waits ($2 seconds) until the window $1 is gone from the screen.
await_gone() { # window, seconds
  local until=$(($(now_ms) + $2 * 1000))
  while [ "$(now_ms)" -lt "$until" ]; do
    windows_now | grep -qx "$1" || return 0
    sleep 0.05
  done
  return 1
}

# Types text into the dialog that has the keys, and tells how late the program handled them: the
# ms from the last key sent until the UI thread has stayed in its event loop's wait (poll) for
# 300 ms (keys_late_ms), and the ms it spent waiting out of it meanwhile, in a card wait (a futex)
# that turned the window's events but held the keys (keys_held_ms).
type_keys() { # text
  local sent now since= held=0 last idle=
  xdotool type --delay 20 "$1"
  sent=$(now_ms)
  last=$sent
  while kill -0 "$tavo_pid" 2>/dev/null; do
    now=$(now_ms)
    case "$(cut -d' ' -f1 "/proc/$tavo_pid/task/$tavo_pid/syscall" 2>/dev/null || echo 7)" in
      7|271) [ -n "$idle" ] || idle=$now ;;
      202) held=$((held + now - last)); idle= ;;
      *) idle= ;;
    esac
    last=$now
    if [ -n "$idle" ] && [ $((now - idle)) -ge 300 ]; then break; fi
    if [ $((now - sent)) -gt 30000 ]; then idle=$now; break; fi
    sleep 0.005
  done
  keys_late_ms=$((idle - sent))
  keys_held_ms=$held
}

# Saves Device Settings through its Save As dialog at the card's config.bin, the card stopped
# (when told) just before the overwrite is confirmed: the UI thread's longest stall from the
# confirmation until the program shows what it says (window names; its text in the screenshot),
# which is then taken with Return.
save_over_config() { # label, stop (yes/no)
  local before replace message said
  close_keys=ctrl+a measure_dialog "$1" device_settings_dialog
  type_keys "$mnt/config.bin"
  row "$1: the card's config.bin typed|keys handled $keys_late_ms ms after the last was sent|-|held $keys_held_ms ms in card waits|-"
  before=$(windows_now)
  xdotool key Return
  await_new_window "$before" 10 || true # Qt's "already exists. Do you want to replace it?"
  replace=${new_windows%% *}
  sleep 0.5
  [ "$2" = yes ] && stop_card
  sleep 0.2
  before=$(windows_now)
  stall_begin
  xdotool windowfocus --sync "$replace" 2>/dev/null || true
  xdotool key alt+y
  await_gone "$replace" 5 || true
  before=$(grep -vx "$replace" <<<"$before" || true)
  if await_new_window "$before" 30; then said=$(names_of $new_windows); else said="(nothing in 30 s)"; fi
  message=${new_windows%% *}
  sleep 1
  shot "$model-$case-$1-said"
  stall_end
  row "$1: Yes to replace|said $said|-|$stall_longest|-"
  if [ -n "$message" ]; then xdotool windowfocus --sync "$message" 2>/dev/null || true; xdotool key Return; fi
  sleep 0.5
}

# The card's root once it answers again: config.bin (old, new or otherwise) and temporary files.
card_root_state() {
  local config=$work/source/config.bin kind left
  if [ ! -f "$config" ]; then kind="no config.bin"
  elif cmp -s "$config" "$work/old-config.bin"; then kind="old config.bin whole"
  elif [ "$(stat -c %s "$config")" = "$(config_size)" ]; then kind="new config.bin ($(config_size) bytes)"
  else kind="config.bin of $(stat -c %s "$config") bytes"
  fi
  left=$(find "$work/source" -maxdepth 1 -name '.config.bin.*' | wc -l)
  echo "$kind, $left temporary"
}

run_case() { # kind, request ms, seconds names are kept
  case "$1" in held) stop_mode=renames ;; *) stop_mode=reads ;; esac
  mount_case_card "$2" "$3" "$([ "$1" = held ] && echo yes || echo no)"
  stderr_file=$out/$model-$case-stderr.txt
  : >"$stderr_file"
  settings_window=
  start_tavo ${tracer[@]+"${tracer[@]}" -o "$out/$model-$case-strace.txt"}
  wait_window
  sleep 1
  case "$1" in
    slow)
      measure_dialog open open_dialog
      device_time device-time
      measure_dialog settings-save-as device_settings_dialog
      close_window "$settings_window"
      open_and_play "open again, played"
      measure_dialog "snapshot (playing)" snapshot_dialog
      ;;
    held)
      open_and_play "open, played"
      save_over_config first-save yes
      # Device Settings is modal: closed, it hands the held save to the main window.
      close_window "$settings_window"
      settings_window=
      measure_dialog "open (held)" open_dialog
      device_time "device-time (held)"
      measure_dialog "snapshot (held)" snapshot_dialog
      save_over_config "second-save (held)" no
      close_window "$settings_window"
      kill -USR2 "$card_pid"
      sleep 3
      shot "$model-$case-answered"
      row "card after it answers|$(card_root_state)|-|-|-"
      ;;
  esac
  end_program
  unmount_card
}

for model in ${models//,/ }; do
  for case in ${cases//,/ }; do
    IFS=- read -r kind request_ms keep_s <<<"$case"
    run_case "$kind" "${request_ms%ms}" "${keep_s%s}"
  done
done
echo "program: $tavo"
echo "model|case|dialog|start folder|notice|longest UI stall ms|folders asked in ms"
printf '%s\n' "${rows[@]}"

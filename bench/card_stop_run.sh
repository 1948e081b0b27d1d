#!/usr/bin/env bash
# How soon the real program tells that the SD card stopped answering under a playing pair, and
# that a slow card that answers never makes it say so. tavo runs under Xvfb on a card of
# one-minute recordings served by slow_card_fs, driven with xdotool and watched through
# screenshots of a band across the large view (the recording's colour bars, or the dark idle
# picture that comes with "The SD card does not answer.").
#
#   bench/card_stop_run.sh [--build build/release] [--model K260] [--out /tmp/card_stop_run]
#                          [--only stop,slow] [--sound yes,no]
#
#  stop  on a card answering in 2 ms: play the first pair, stop the card (SIGUSR1) 5 s after
#        the first picture, and time until the large view goes idle.
#  slow  on a card answering in 20 ms: play the first pair for 75 s (its whole first recording
#        and on into the next); the large view must never go idle.
# Each with and without sound (cards made by tavo_samplecard, kept between runs). Figures go
# to stdout; screenshots stay in the --out folder. Run on demand: the figures depend on what
# else the machine runs. Needs Xvfb, xdotool, ImageMagick, fusermount3 and the build's tavo,
# slow_card_fs and tavo_samplecard.
set -euo pipefail

build=build/release
model=K260
out=/tmp/card_stop_run
only=stop,slow
sounds=yes,no
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --model) model=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --sound) sounds=$2; shift 2 ;;
    *) sed -n '2,19p' "$0" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
tavo=$PWD/$build/app/tavo
slow_card_fs=$PWD/$build/bench/slow_card_fs
samplecard=$PWD/$build/tools/tavo_samplecard
for tool in Xvfb xdotool import convert fusermount3 "$tavo" "$slow_card_fs" "$samplecard"; do
  command -v "$tool" >/dev/null || { echo "card_stop_run: $tool is missing" >&2; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
mnt=$work/card

card_of() { # yes|no: the card's folder, made once
  local card=/tmp/tavo-stop-card-$model-$1-3x60s
  if [ ! -d "$card/DCIM" ]; then
    echo "making $card ..." >&2
    rm -rf "$card.partial"
    "$samplecard" --model "$model" --count 3 --seconds 60 $([ "$1" = no ] && echo --no-sound) "$card.partial" >/dev/null
    mv "$card.partial" "$card"
  fi
  echo "$card"
}

# --- what a run starts, ended however the script ends ------------------------------------
xvfb_pid= card_pid= tavo_pid=
end_run() {
  if [ -n "$card_pid" ]; then kill -USR2 "$card_pid" 2>/dev/null || true; fi # let hanging reads go
  if [ -n "$tavo_pid" ]; then kill -9 "$tavo_pid" 2>/dev/null || true; wait "$tavo_pid" 2>/dev/null || true; fi
  if [ -n "$card_pid" ]; then
    fusermount3 -u -z "$mnt" 2>/dev/null || true
    kill "$card_pid" 2>/dev/null || true
    wait "$card_pid" 2>/dev/null || true
  fi
  tavo_pid= card_pid=
}
finish() {
  end_run
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -nolisten tcp -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 -u "$display_fd" display_number || { echo "card_stop_run: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display_number

start_run() { # card folder, request time in microseconds
  mkdir -p "$mnt"
  "$slow_card_fs" --delay-us "$2" --mb-per-s 25 "$1" "$mnt" &
  card_pid=$!
  for _ in $(seq 100); do [ -e "$mnt/.slowcard" ] && break; sleep 0.05; done
  rm -rf "$work/home" "$work/config" "$work/runtime"
  mkdir -p "$work/home" "$work/config/Tavo" "$work/runtime"
  chmod 700 "$work/runtime"
  printf '[TAVOX]\r\nmodel=%s\r\nlanguage=english\r\nopenfolder=%s\r\n' "$model" "$mnt/DCIM" >"$work/config/Tavo/tavo.ini"
  env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" GST_AUDIOSINK=fakesink "$tavo" >/dev/null 2>>"$out/tavo-stderr.txt" &
  tavo_pid=$!
}
window= left=0 top=0
find_window() { # the program's visible top-level window of the main window's size
  window=
  for candidate in $(xdotool search --onlyvisible --pid "$tavo_pid" 2>/dev/null || true); do
    eval "$(xdotool getwindowgeometry --shell "$candidate" 2>/dev/null || echo WIDTH=0)"
    if [ "$WIDTH" -ge 1000 ]; then window=$candidate; left=$X; top=$Y; fi
  done
  [ -n "$window" ]
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
shot() { import -window root "$out/$1.png" 2>/dev/null || true; }
# Mean brightness (0-100) of a screen area: x y width height, relative to the window.
brightness() {
  import -window root -crop "$3x$4+$((left + $1))+$((top + $2))" +repage "$work/area.png" 2>/dev/null || { echo 0; return; }
  convert "$work/area.png" -format '%[fx:round(mean * 100)]' info:
}
# The large view's band (30, 160, 600 x 20): the sample recordings' colour bars about 50, the
# idle picture about 10.
view_brightness() { brightness 30 160 600 20; }
view_idle() { [ "$(view_brightness)" -lt 30 ]; }

# Open (7, 5, 56 x 47) shows the folder dialog; the card's folder is typed in, and once the
# list shows its first row (selected, 690, 103) that row is double-clicked; then until the
# first picture.
play_first_pair() {
  for _ in $(seq 300); do find_window && break; sleep 0.1; done
  sleep 1
  xdotool mousemove --window "$window" 35 28 click 1
  for _ in $(seq 50); do
    [ "$(xdotool search --onlyvisible --pid "$tavo_pid" 2>/dev/null | wc -l)" -gt 1 ] && break
    sleep 0.1
  done
  sleep 2
  xdotool type --delay 20 "$mnt/DCIM"
  sleep 0.3
  xdotool key Return
  for _ in $(seq 100); do [ "$(brightness 690 103 300 12)" -lt 97 ] && break; sleep 0.2; done
  sleep 0.5
  find_window && xdotool mousemove --window "$window" 760 112 click --repeat 2 --delay 80 1
  for _ in $(seq 100); do [ "$(view_brightness)" -gt 40 ] && return 0; sleep 0.1; done
  echo "card_stop_run: no picture" >&2
  return 1
}

run_stop() { # yes|no
  start_run "$(card_of "$1")" 2000
  play_first_pair
  sleep 5
  kill -USR1 "$card_pid"
  local stopped seen=0 t
  stopped=$(now_ms)
  while :; do
    t=$(($(now_ms) - stopped))
    if view_idle; then
      shot "stop-sound-$1"
      echo "  card stopped 5 s in, sound $1: the view idles after $seen-$t ms"
      break
    fi
    seen=$t
    [ "$t" -gt 90000 ] && { shot "stop-sound-$1"; echo "  card stopped 5 s in, sound $1: no idle view after 90 s"; break; }
    sleep 0.05
  done
  end_run
}

run_slow() { # yes|no
  start_run "$(card_of "$1")" 20000
  play_first_pair
  local started idle=
  started=$(now_ms)
  while [ $(($(now_ms) - started)) -lt 75000 ]; do
    if view_idle; then idle=$(($(now_ms) - started)); shot "slow-sound-$1"; break; fi
    sleep 0.2
  done
  echo "  20 ms card, 75 s of play, sound $1: ${idle:+the view idled after $idle ms}${idle:-the view never idled}"
  end_run
}

echo "$model, one-minute pairs ($(git rev-parse --short HEAD 2>/dev/null || echo '?'))"
for run in ${only//,/ }; do
  for sound in ${sounds//,/ }; do
    "run_$run" "$sound"
  done
done
echo "screenshots: $out"

#!/usr/bin/env bash
# The real program as a user meets it on a slow SD card, measured from outside: tavo runs under
# Xvfb on a card of one-minute recordings served by slow_card_fs, and is driven with xdotool.
#
#   bench/real_card_run.sh [--build build/release] [--model K240] [--out /tmp/real_card_run]
#                          [--only burst,burst_close,stopped,strace]
#
# Three runs, each with a fresh program and card mount:
#  burst    on a card answering every request in 20 ms + 25 MB/s: open the first pair, play it,
#           then 30 PageDowns 100 ms apart. Bytes the card served after the last key (and when its
#           reads fell back to the playing rate), when the last pair's G-sensor graph was drawn
#           (screenshots), resident memory and threads playing one pair and after the burst, Close to the end
#           of the process once the reads have settled.
#  burst_close  the same burst, and Close 2 s after the last key: to the end of the process.
#  stopped  on a 0.5 ms + 25 MB/s card: play the first pair, stop the card, PageDown. The longest
#           the UI thread stayed out of its event loop's wait (sampled from /proc every 10 ms),
#           a screenshot 5 s after the key (is a message shown?), Close to the end of the process
#           while the card stays silent.
#  strace   on a 0.5 ms + 25 MB/s card under strace -f: open the folder, the first pair, 5
#           PageDowns, play, Close; the file-system calls on card paths made by the UI thread.
# Figures go to stdout as a table; screenshots and logs stay in the --out folder. Run on demand:
# the figures depend on what else the machine runs. Needs Xvfb, xdotool, ImageMagick, strace,
# fusermount3 and the build's tavo, slow_card_fs and tavo_samplecard.
set -euo pipefail

build=build/release
model=K240
out=/tmp/real_card_run
only=burst,burst_close,stopped,strace
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --model) model=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    *) sed -n '2,24p' "$0" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
tavo=$PWD/$build/app/tavo
slow_card_fs=$PWD/$build/bench/slow_card_fs
samplecard=$PWD/$build/tools/tavo_samplecard
for tool in Xvfb xdotool import convert strace fusermount3 "$tavo" "$slow_card_fs" "$samplecard"; do
  command -v "$tool" >/dev/null || { echo "real_card_run: $tool is missing" >&2; exit 1; }
done

pairs=32 # the first pair, 30 PageDowns, and one to spare
card=/tmp/tavo-real-card-$model-${pairs}x60s
if [ ! -d "$card/DCIM" ]; then
  echo "making $card ..." >&2
  rm -rf "$card.partial"
  "$samplecard" --model "$model" --count "$pairs" --seconds 60 "$card.partial" >/dev/null
  mv "$card.partial" "$card"
fi
mkdir -p "$out"
work=$(mktemp -d)
mnt=$work/card

# --- what a run starts, ended however the script ends ------------------------------------
xvfb_pid= card_pid= tavo_pid= tracer_pid= stats_fd=
end_program() {
  if [ -n "$card_pid" ]; then kill -USR2 "$card_pid" 2>/dev/null || true; fi # let hanging reads go
  for p in $tavo_pid $tracer_pid; do kill -9 "$p" 2>/dev/null || true; done
  for p in $tavo_pid $tracer_pid; do wait "$p" 2>/dev/null || true; done
  tavo_pid= tracer_pid=
}
unmount_card() {
  if [ -n "$stats_fd" ]; then eval "exec $stats_fd<&-"; stats_fd=; fi
  if [ -n "$card_pid" ]; then
    kill -USR2 "$card_pid" 2>/dev/null || true
    fusermount3 -u -z "$mnt" 2>/dev/null || true
    kill "$card_pid" 2>/dev/null || true
    wait "$card_pid" 2>/dev/null || true
    card_pid=
  fi
}
finish() {
  end_program
  unmount_card
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -nolisten tcp -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 -u "$display_fd" display_number || { echo "real_card_run: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display_number

# --- the card ----------------------------------------------------------------------------
mount_card() { # request time in microseconds
  mkdir -p "$mnt"
  "$slow_card_fs" --delay-us "$1" --mb-per-s 25 "$card" "$mnt" &
  card_pid=$!
  for _ in $(seq 100); do [ -e "$mnt/.slowcard" ] && break; sleep 0.05; done
  # Read through a file kept open: no look-up, which would wait while the card hangs.
  exec {stats_fd}<"$mnt/.slowcard"
}
card_bytes() { sed -n 's/.*bytes \([0-9]*\).*/\1/p' "/proc/$$/fd/$stats_fd"; }

# --- the program -------------------------------------------------------------------------
start_tavo() { # [command to run it under...]
  rm -rf "$work/home" "$work/config" "$work/runtime"
  mkdir -p "$work/home" "$work/config/Tavo" "$work/runtime"
  chmod 700 "$work/runtime"
  # The model chosen, and the Open dialog starting in the card's DCIM folder.
  printf '[TAVOX]\r\nmodel=%s\r\nlanguage=english\r\nopenfolder=%s\r\n' "$model" "$mnt/DCIM" >"$work/config/Tavo/tavo.ini"
  env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" GST_AUDIOSINK=fakesink "$@" "$tavo" >"$work/stdout" 2>>"$out/tavo-stderr.txt" &
  if [ $# -gt 0 ]; then
    tracer_pid=$!
    for _ in $(seq 100); do tavo_pid=$(pgrep -P "$tracer_pid" -x tavo || true); [ -n "$tavo_pid" ] && break; sleep 0.05; done
  else
    tavo_pid=$!
  fi
}
window=
find_window() { # the program's visible top-level window of the main window's size
  window=
  for candidate in $(xdotool search --onlyvisible --pid "$tavo_pid" 2>/dev/null || true); do
    eval "$(xdotool getwindowgeometry --shell "$candidate" 2>/dev/null || echo WIDTH=0)"
    if [ "$WIDTH" -ge 1000 ]; then window=$candidate; left=$X; top=$Y; fi
  done
  [ -n "$window" ]
}
wait_window() {
  for _ in $(seq 300); do find_window && return 0; sleep 0.1; done
  echo "real_card_run: no main window" >&2
  return 1
}
click() { find_window && xdotool mousemove --window "$window" "$1" "$2" click 1; }
double_click() { find_window && xdotool mousemove --window "$window" "$1" "$2" click --repeat 2 --delay 80 1; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
rss_mib() { awk '/VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$tavo_pid/status" 2>/dev/null || echo -; }
threads() { awk '/^Threads/ { print $2 }' "/proc/$tavo_pid/status" 2>/dev/null || echo -; }
shot() { import -window root "$out/$1.png" 2>/dev/null || true; }

# Open (7, 5, 56 x 47) shows the folder dialog in the card's DCIM folder, taken with Return; the
# first row of the list (680, 85, 322 x 298) is double-clicked to play the first pair.
open_first_pair() {
  wait_window
  sleep 1
  click 35 28
  for _ in $(seq 50); do
    [ "$(xdotool search --onlyvisible --pid "$tavo_pid" 2>/dev/null | wc -l)" -gt 1 ] && break
    sleep 0.1
  done
  sleep 0.5
  shot "$1-open-dialog"
  xdotool key Return
  sleep 1.5
  double_click 760 112
}

# The threads of the program waiting in the kernel, with the system call each waits in.
waiting_threads() {
  local task call list=
  for task in /proc/"$tavo_pid"/task/*; do
    grep -q '^State:.*D' "$task/status" 2>/dev/null || continue
    call=$(cut -d' ' -f1 "$task/syscall" 2>/dev/null || echo '?')
    case "$call" in 0) call=read ;; 2|257) call=open ;; 4|5|6|262|332) call=stat ;; 17) call=pread ;; 78|217) call=getdents ;; esac
    list="$list ${task##*/}:$call"
  done
  echo "${list:- none}"
}

# Close (969, 5, 35 x 33): milliseconds until the process is gone, or "over N s" when it is
# still there after N seconds. Also when the window went from the screen, and when the program
# itself had ended: its main thread gone (a zombie leader) while threads still wait in the
# kernel for a card request the card server has taken, which no signal can end until the card
# answers.
close_ms() { # seconds to wait
  local start hidden= ended= elapsed
  start=$(now_ms)
  click 986 21 || true
  for _ in $(seq $(($1 * 50))); do
    elapsed=$(($(now_ms) - start))
    kill -0 "$tavo_pid" 2>/dev/null || { echo "$elapsed (window hidden after ${hidden:-?} ms)"; return; }
    if [ -z "$hidden" ] && ! xwininfo -id "$window" 2>/dev/null | grep -q IsViewable; then hidden=$elapsed; fi
    if [ -z "$ended" ] && grep -q '^State:.*Z' "/proc/$tavo_pid/status" 2>/dev/null; then ended=$elapsed; fi
    sleep 0.02
  done
  echo "over $1 s (window hidden after ${hidden:-never} ms, program ended after ${ended:-never} ms, threads waiting on the card: $(waiting_threads))"
}

# Pixels of the G-sensor graph's coloured curves in its plotting area (35, 435, 600 x 80): an
# empty graph has about 400 or fewer (its grey lines and dark ground have none), drawn curves
# 1500 or more.
graph_pixels() {
  import -window root -crop "600x80+$((left + 35))+$((top + 435))" +repage "$work/graph.png" 2>/dev/null || { echo 0; return; }
  convert "$work/graph.png" -fx '(max(r, max(g, b)) - min(r, min(g, b))) > 0.3 ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:
}

# The UI thread's longest stay out of its event loop's wait (poll), in ms, sampled every 10 ms
# until the file $1 exists.
ui_stall_ms() {
  local longest=0 since= now call
  while [ ! -e "$1" ] && kill -0 "$tavo_pid" 2>/dev/null; do
    call=$(cut -d' ' -f1 "/proc/$tavo_pid/task/$tavo_pid/syscall" 2>/dev/null || echo 7)
    now=$(now_ms)
    if [ "$call" = 7 ] || [ "$call" = 271 ]; then # poll, ppoll
      since=
    elif [ -z "$since" ]; then
      since=$now
    elif [ $((now - since)) -gt "$longest" ]; then
      longest=$((now - since))
    fi
    sleep 0.01
  done
  echo "$longest"
}

declare -A figure
report() { figure[$1]=$2; }

run_burst() {
  mount_card 20000
  start_tavo
  open_first_pair burst
  sleep 6
  shot burst-playing
  report "RSS playing one pair (MiB)" "$(rss_mib)"
  report "threads playing one pair" "$(threads)"
  find_window && xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --delay 100 --repeat 30 Next
  local last_key bytes_at_key
  last_key=$(now_ms)
  bytes_at_key=$(card_bytes)
  # The card's reads, until they have fallen to the playing pair's rate (under 2 MB in 2 s).
  local graph_ms= settled_ms= before=$bytes_at_key before_ms=$last_key b t
  while :; do
    sleep 0.5
    t=$(now_ms); b=$(card_bytes)
    if [ -z "$graph_ms" ] && [ "$(graph_pixels)" -ge "$graph_threshold" ]; then graph_ms=$((t - last_key)); fi
    if [ $((t - before_ms)) -ge 2000 ]; then
      if [ $((b - before)) -lt 2000000 ] && [ -z "$settled_ms" ]; then settled_ms=$((before_ms - last_key)); fi
      before=$b before_ms=$t
    fi
    [ -n "$settled_ms" ] && [ -n "$graph_ms" ] && break
    [ $((t - last_key)) -ge 120000 ] && break
  done
  shot burst-after
  report "bytes read after the last key (MB)" "$(awk -v b="$(card_bytes)" -v a="$bytes_at_key" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')"
  report "card reads back to the playing rate after (s)" "${settled_ms:+$(awk -v m="$settled_ms" 'BEGIN { printf "%.1f", m / 1000 }')}"
  report "last pair's graph drawn after (s)" "${graph_ms:+$(awk -v m="$graph_ms" 'BEGIN { printf "%.1f", m / 1000 }')}"
  report "RSS after the burst (MiB)" "$(rss_mib)"
  report "threads after the burst" "$(threads)"
  report "Close once the reads settled (ms)" "$(close_ms 60)"
  end_program
  unmount_card
}

# The same burst, and Close 2 s after the last key, while stale reads may still run.
run_burst_close() {
  mount_card 20000
  start_tavo
  open_first_pair burst-close
  sleep 6
  find_window && xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --delay 100 --repeat 30 Next
  sleep 2
  report "Close 2 s after the burst (ms)" "$(close_ms 60)"
  end_program
  unmount_card
}

run_stopped() {
  mount_card 500
  start_tavo
  open_first_pair stopped
  sleep 4
  kill -USR1 "$card_pid"
  sleep 1
  rm -f "$work/stalls.done"
  ui_stall_ms "$work/stalls.done" >"$work/stall" &
  local sampler=$!
  find_window && xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key Next
  sleep 5
  shot stopped-5s-after-pagedown
  touch "$work/stalls.done"
  wait "$sampler" || true
  report "stopped card: longest UI-thread stall in 5 s (ms)" "$(cat "$work/stall")"
  report "stopped card: 5 s after PageDown (a message?)" "$out/stopped-5s-after-pagedown.png"
  report "stopped card: Close (ms)" "$(close_ms 30)"
  end_program
  unmount_card
}

run_strace() {
  mount_card 500
  start_tavo strace -f -y -qq --seccomp-bpf -o "$work/strace" \
    -e trace=%file,read,pread64,readv,preadv,lseek,getdents64,fstat,close,mmap
  local ui=$tavo_pid
  open_first_pair strace
  sleep 3
  find_window && xdotool windowfocus --sync "$window" 2>/dev/null || true
  local i
  for i in 1 2 3 4 5; do xdotool key Next; sleep 1; done
  sleep 3
  close_ms 30 >/dev/null
  end_program
  unmount_card
  # Lines of the UI thread (pid == tid) naming a card path.
  awk -v pid="$ui" -v card="$mnt" '$1 == pid && index($0, card) { sub(/\(.*/, "", $2); n[$2]++; all++ }
    END { for (c in n) calls = calls sprintf("%s%s %d", calls ? ", " : "", c, n[c]); printf "%d%s\n", all, calls ? " (" calls ")" : "" }' \
    "$work/strace" >"$work/ui-calls"
  cp "$work/strace" "$out/strace.txt"
  report "UI-thread file-system calls on the card" "$(cat "$work/ui-calls")"
}

graph_threshold=800

for run in ${only//,/ }; do
  "run_$run"
done
printf '%s, one-minute pairs (%s)\n' "$model" "$(git rev-parse --short HEAD 2>/dev/null || echo '?')"
for key in "RSS playing one pair (MiB)" "threads playing one pair" "threads after the burst" "bytes read after the last key (MB)" "card reads back to the playing rate after (s)" \
  "last pair's graph drawn after (s)" "RSS after the burst (MiB)" "Close once the reads settled (ms)" "Close 2 s after the burst (ms)" \
  "stopped card: longest UI-thread stall in 5 s (ms)" "stopped card: 5 s after PageDown (a message?)" \
  "stopped card: Close (ms)" "UI-thread file-system calls on the card"; do
  [ -n "${figure[$key]+set}" ] && printf '  %-50s %s\n' "$key" "${figure[$key]:-not seen}"
done
echo "screenshots and the strace log: $out"

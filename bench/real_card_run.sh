#!/usr/bin/env bash
# The real program as a user meets it on a slow SD card, measured from outside: tavo runs under
# Xvfb on a card of one-minute recordings served by slow_card_fs, and is driven with xdotool.
#
#   bench/real_card_run.sh [--build build/release] [--model K240] [--out /tmp/real_card_run]
#                          [--only burst,burst_close,stopped,strace] [--cards /tmp] [--display :N]
#
# The card (32 pairs) is made once and kept in --cards; --display names the Xvfb display to
# start (without it, the first free one). silent_card_run.sh measures what a card that stops
# answering does to Open, Copy and playing; real_card_lib.sh holds what both drivers share.
#
# Four runs, each with a fresh program and card mount:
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
cards=/tmp
display=
only=burst,burst_close,stopped,strace
. "$(dirname "$0")/real_card_lib.sh"
while [ $# -gt 0 ]; do
  case "$1" in
    --model) model=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    *) real_card_option "$1" "${2:-}" && shift 2 || { sed -n '/^set -euo/q; 2,$p' "$0" >&2; exit 2; } ;;
  esac
done
real_card_start real_card_run strace

card=$(sample_card "$model" 32) # the first pair, 30 PageDowns, and one to spare

# Pixels of the G-sensor graph's coloured curves in its plotting area (35, 435, 600 x 80): an
# empty graph has about 400 or fewer (its grey lines and dark ground have none), drawn curves
# 1500 or more.
graph_pixels() {
  import -window root -crop "600x80+$((left + 35))+$((top + 435))" +repage "$work/graph.png" 2>/dev/null || { echo 0; return; }
  convert "$work/graph.png" -fx '(max(r, max(g, b)) - min(r, min(g, b))) > 0.3 ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:
}


run_burst() {
  mount_card 20000 "$card"
  start_tavo
  open_first_pair burst
  sleep 6
  shot burst-playing
  report "RSS playing one pair (MiB)" "$(rss_mib)"
  report "threads playing one pair" "$(threads)"
  focus_window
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
  mount_card 20000 "$card"
  start_tavo
  open_first_pair burst-close
  sleep 6
  focus_window
  xdotool key --delay 100 --repeat 30 Next
  sleep 2
  report "Close 2 s after the burst (ms)" "$(close_ms 60)"
  end_program
  unmount_card
}

run_stopped() {
  mount_card 500 "$card"
  start_tavo
  open_first_pair stopped
  sleep 4
  kill -USR1 "$card_pid"
  sleep 1
  stall_begin
  focus_window
  xdotool key Next
  sleep 5
  shot stopped-5s-after-pagedown
  stall_end
  report "stopped card: longest UI-thread stall in 5 s (ms)" "$stall_longest"
  report "stopped card: 5 s after PageDown (a message?)" "$out/stopped-5s-after-pagedown.png"
  report "stopped card: Close (ms)" "$(close_ms 30)"
  end_program
  unmount_card
}

run_strace() {
  mount_card 500 "$card"
  start_tavo strace -f -y -qq --seccomp-bpf -o "$work/strace" \
    -e trace=%file,read,pread64,readv,preadv,lseek,getdents64,fstat,close,mmap
  local ui=$tavo_pid
  open_first_pair strace
  sleep 3
  focus_window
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

#!/usr/bin/env bash
# What the real program writes to the terminal in ordinary use, counted from outside: tavo runs
# under Xvfb, driven with xdotool (bench/real_card_lib.sh), with its sound going where it
# chooses itself (no GST_AUDIOSINK), and every line it writes on stderr and stdout is kept.
# --debug-log turns the program's debug log on (QT_LOGGING_RULES="tavo.*.debug=true"): the
# lines kept out of the terminal then show, which tells that the runs make them.
#
#   bench/terminal_lines_run.sh [--models K240,K260] [--play-seconds 120] [--steps 20]
#                               [--debug-log] [--only RUNS] [--build build/release] [--out /tmp/terminal_lines_run]
#                               [--cards /tmp] [--display :N]
#
# RUNS (all by default), each with a fresh program, for every model, ended with Close:
#  start      the window shown, 5 s left alone
#  map        Information (the map page) clicked, 15 s left alone
#  play       the first pair of a local sample card of one-minute recordings, played for
#             --play-seconds (it moves on to the next pair at the end of each)
#  play_card  the same through slow_card_fs (every request answered in 2 ms, then its bytes at
#             25 MB/s)
#  play_slow_card  the same on a card of 1.5 MB/s, which now and then reads less far ahead than
#             the pair wants, so that it holds both engines until the card catches up
#  page_card  the first pair through slow_card_fs at 25 MB/s, 10 s in 10 PageDowns 100 ms apart
#             (recordings let go while they are read), then 10 s left alone
#  step       the first pair of the local card, paused 4 s in with Space, then stepped --steps
#             times forward (Right, 3 s each) and as many back (Left), 300 ms apart
# Prints, a run and model a block, how many lines went to stderr and stdout, and each line told
# apart by its words (digits folded to N) with how often it came. Each run's whole stderr and
# stdout stay in the --out folder. Needs Xvfb, xdotool, ImageMagick, fusermount3 and the build's
# tavo, slow_card_fs and tavo_samplecard; sample cards are made once and kept in --cards.
set -euo pipefail

build=build/release
out=/tmp/terminal_lines_run
cards=/tmp
display=
models=K240,K260
play_seconds=120
steps=8
debug_log=no
runs=start,map,play,play_card,play_slow_card,page_card,step
only=$runs
. "$(dirname "$0")/real_card_lib.sh"
while [ $# -gt 0 ]; do
  case "$1" in
    --models) models=$2; shift 2 ;;
    --play-seconds) play_seconds=$2; shift 2 ;;
    --steps) steps=$2; shift 2 ;;
    --debug-log) debug_log=yes; shift ;;
    --only) only=$2; shift 2 ;;
    *) real_card_option "$1" "${2:-}" && shift 2 || { sed -n '/^set -euo/q; 2,$p' "$0" >&2; exit 2; } ;;
  esac
done
real_card_check_runs terminal_lines_run
real_card_start terminal_lines_run
tavo_env=()
[ "$debug_log" = no ] || tavo_env=("QT_LOGGING_RULES=tavo.*.debug=true")

# A fresh program whose Open starts in $1 (a card's DCIM folder); its stderr kept as the run's.
begin_run() { # folder for Open
  name=$model-$run
  stderr_file=$out/$name-stderr.txt
  : >"$stderr_file"
  open_folder=$1
  start_tavo
  wait_window
}
end_run() {
  close_ms 10 >/dev/null || true
  end_program
  cp "$work/stdout" "$out/$name-stdout.txt"
  unmount_card
  summary "$out/$name-stderr.txt" "$out/$name-stdout.txt"
}
summary() { # stderr file, stdout file
  printf '%s %s: stderr %d lines, stdout %d lines\n' "$model" "$run" "$(wc -l <"$1")" "$(wc -l <"$2")"
  local file
  for file in "$@"; do
    grep -v '^$' "$file" | sed 's/[0-9][0-9]*/N/g' | sort | uniq -c | sort -rn |
      sed "s/^ */    ${file##*-} /" | cut -c1-200 || true
  done
}

run_start() {
  begin_run "$card/DCIM"
  sleep 5
  end_run
}
run_map() {
  begin_run "$card/DCIM"
  sleep 1
  click 924 68 # Information
  sleep 15
  shot "$name"
  end_run
}
play_pair() { # folder for Open
  begin_run "$1"
  open_first_pair "$name"
}
play_for() { # seconds; a screenshot 10 s in shows that it plays
  sleep 10
  shot "$name-playing"
  sleep $(($1 - 10))
  end_run
}
run_play() {
  play_pair "$card/DCIM"
  play_for "$play_seconds"
}
run_play_card() { # [the card's MB a second]
  card_mb_per_s=${1:-25}
  mount_card 2000 "$card"
  play_pair "$mnt/DCIM"
  play_for "$play_seconds"
}
run_play_slow_card() { run_play_card 1.5; }
run_page_card() {
  card_mb_per_s=25
  mount_card 2000 "$card"
  play_pair "$mnt/DCIM"
  sleep 10
  focus_window
  xdotool key --delay 100 --repeat 10 Next
  sleep 10
  end_run
}
run_step() {
  play_pair "$card/DCIM"
  sleep 4
  focus_window
  xdotool key space
  sleep 1
  xdotool key --delay 300 --repeat "$steps" Right
  shot "$name-forward"
  xdotool key --delay 300 --repeat "$steps" Left
  sleep 2
  shot "$name-back"
  end_run
}

for model in ${models//,/ }; do
  card=$(sample_card "$model" 12)
  for run in ${only//,/ }; do
    "run_$run" || true
  done
done
echo "each run's stderr and stdout: $out"

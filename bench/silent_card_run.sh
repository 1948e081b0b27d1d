#!/usr/bin/env bash
# The real program on a card that stops answering, measured from outside as real_card_run.sh
# measures it on a slow one: tavo runs under Xvfb on a card of one-minute recordings served by
# slow_card_fs (every request answered in 2 ms, then its bytes at 25 MB/s), driven with xdotool.
#
#   bench/silent_card_run.sh [--models K240,K260] [--stop-modes reads,all] [--stderr-seconds 360]
#                            [--stall-seconds 2,5,10,30] [--late-seconds 3] [--space-after-answer]
#                            [--slow-mb-per-s 3,1.5] [--slow-seconds 55] [--delay-us 2000]
#                            [--burst-after-seconds 2]
#                            [--only RUNS] [--build build/release] [--out /tmp/silent_card_run]
#                            [--cards /tmp] [--display :N]
#
# --stop-modes: what the stopped card holds (slow_card_fs --stop-mode), each run made in each:
#  reads  a card in a reader: reads of data wait; names and attributes seen before answer at once
#  all    a frozen FUSE or network mount: every request waits (stat, open, listing, read), and
#         the kernel keeps names and attributes 1 s only
#  folders  a card in a reader whose root folder the system answers from its cache: as reads,
#         but the root's listing and its entries' attributes answer, and anything below waits
# RUNS (all by default), each with a fresh program and card mount, for every model and stop mode:
#  open_stopped   play the first pair, stop the card (slow_card_fs's SIGUSR1), click Open: until
#                 the folder dialog is mapped (10 s at most), and the longest the UI thread stayed
#                 out of its event loop's wait meanwhile (sampled from /proc every 10 ms).
#  local_stopped  the same, then type a folder on the local disk holding one pair in the dialog
#                 and play its first pair while the card stays silent: from the double-click until
#                 both views show new pictures (20 s at most; or that the dialog did not take the
#                 folder), and the UI thread's longest stall from Open on. Then Open again with the
#                 card's own DCIM folder typed: whether the dialog took it and the UI thread's
#                 longest stall in the 10 s after, whether the local pair still plays, the threads
#                 waiting on the card; then Close: until the process ends. The local folder sits
#                 beside the mount point.
#  notice_local   play the first pair, stop the card: until the notice shows (30 s at most); one
#                 PageDown (the next card pair); Open, type the local folder, play its first pair:
#                 until both views show its pictures (20 s at most), whether the notice comes back
#                 (in 12 s), the threads waiting on the card (and in which call), stderr's bytes;
#                 then Close: until the process ends.
#  linked_local   the same as notice_local with the card opened through a symbolic link to its
#                 mount point (~/dashcam -> the mount) and no PageDown: whether the local pair
#                 plays (until both views show its pictures, 20 s at most) or the notice shows
#                 instead (from the double-click, 12 s at most).
#  link_unlisted  the card reached through a symbolic link that nothing has listed yet
#                 (~/dashcam -> the mount; Open's dialog starts there), stopped before the
#                 program starts: Open, Escape 3 s later, Open again (the dialog's looks at the
#                 link's folder wait on the card and are given up: the card counts as silent),
#                 then type the local folder and play its pair: until both views show its
#                 pictures (20 s at most), and whether "The SD card does not answer." shows over
#                 them in the 12 s after (the local pair taken for the card's).
#  page_burst     play the first pair, stop the card, 5 s later PageDown and PageUp 15 times each
#                 (alternating, 200 ms apart): the threads, file descriptors and RSS before the
#                 stop and 10 s after the last key, the threads waiting on the card, the UI thread's
#                 longest stall from the first key on, stderr's bytes; then Close: until the
#                 process ends.
#  stop_playing   play the first pair, stop the card 5 s into it: until "The SD card does not
#                 answer." shows (70 s at most); recordings with sound and without.
#  stall_answer   play the first pair, stop the card 4 s into it for 5 s, and (a fresh program)
#                 for 30 s, then let it answer: whether and when the notice shows while it is
#                 stopped, and screenshots at the end of the stall and 6 s after the answer (what
#                 each view says: "The SD card does not answer." or "cannot be played").
#  copy_sigterm   select four recordings, Copy them to a local folder, SIGTERM 1 s into the copy:
#                 until the process ends, and what the folder then holds (whole copies, partial
#                 ones, temporary files).
#  copy_stopped   the same copy, the card stopped 1 s into it: until the progress dialog's
#                 picture changes from the one it showed 2 s after the stop (10 s at most; its
#                 figure stands still with the card, so its text changed: see the screenshot),
#                 then Cancel on it: until the dialog is gone (10 s at most); then SIGTERM: until
#                 the process ends, and what the folder holds.
#  copy_stall     play the first pair of a card of four pairs, Copy all eight recordings to a
#                 local folder, and 3 s into the copy stop the card for each of --stall-seconds
#                 (a run each), then let it answer: from the answer until the copy writes again
#                 (its folder's bytes grow; 20 s at most), whether the copy then ends with a
#                 message (a failure's), and what the folder holds (cmp with the card). Screenshots
#                 a moment before the answer and at the end show what the window says.
#  stderr         a session of --stderr-seconds playing, with 10 PageDowns every minute (PageUps
#                 on every other minute, to stay on the 12-pair card): what the program writes to
#                 stderr, with sound and without, and its most frequent line.
#  dialog_folder  Open's folder dialog (the card answering), Parent to the card's root, stop the
#                 card; type "DCIM" into the name field: the UI thread's longest stall, and what
#                 the dialog shows (a screenshot); then clear the field and double-click the DCIM
#                 row: the UI thread's longest stall in the 12 s after, what the dialog shows, and
#                 whether Escape then closes it (within 2 s). Meant for the folders stop mode.
#  open_root      Open's folder dialog in the card's root (the card answering), stop the card, and
#                 take the root with Return: the scan asks for the folders below it. The UI
#                 thread's longest stall in the 10 s after, until a message box shows (10 s at
#                 most) and a screenshot of it; meant for the folders stop mode (the root answers,
#                 its folders wait).
#  dialog_routes  a route of Open's folder dialog that would look at a card that stopped, each
#                 with a fresh program, the card stopped for 4 s, then let answer: the UI
#                 thread's longest stall in the 6 s from the act. click: a single click on the
#                 card's DCIM row, in the card's root; ctrl_up: Ctrl+Up in DCIM; new_folder: New
#                 Folder in DCIM (of a card that takes writes); look_in: Look in opened in a local folder, with DCIM in the
#                 history (a dialog before went from DCIM to the local folder); typed_name: a
#                 name typed in DCIM, and Return. Screenshots show what the dialog says.
#  stall_space    play the first pair, stop the card 5 s into it for --stall-seconds, then let it
#                 answer and, 2 s later, press Space: until the notice shows (within the stall),
#                 and from Space until both views show new pictures (20 s at most), and whether
#                 those differ from the recording's first pictures (it went on where it stood,
#                 not from its start; the position bars of the screenshots at the stop and
#                 1 s after the pictures came back tell where).
#  stall_frames   on a card whose pictures carry their numbers (tavo_samplecard --frame-numbers),
#                 play the first pair, stop the card 5 s into it for --stall-seconds, then let it
#                 answer and leave the pair alone for 8 s (it is to play on by itself; with
#                 --space-after-answer, for a program that waited for the user, Space is pressed
#                 2 s after the answer when the notice showed): in each view, the number of the
#                 last picture shown before the card answered and of the first picture after it,
#                 and how many were skipped between them (the views are recorded at 20 frames a
#                 second, the recordings hold 30: up to one is skipped between recorded frames as
#                 the pair plays, so only more is lost); the pictures shown again (a number lower
#                 than one shown before it, and how far back); the rear's number minus the front's
#                 in the 2 s before the stop and from 3 s after the answer on (the medians);
#                 when both views moved on after the answer (or that one stood); whether the
#                 position bar ever moved back (its filled length, recorded at 5 frames a second:
#                 a 60 s recording fills about 10 pixels a second); whether the notice showed
#                 over a dark view, and over the pictures held for the card (its band changing
#                 while the rest stands); from when after the stop and for how long the front's
#                 picture stood.
#  slow_play      no stop: on a frame-numbered card answering every request in 2 ms, then its
#                 bytes at each of --slow-mb-per-s (a run each; a pair's recordings hold about
#                 0.8 MB a second), play the first pair for --slow-seconds from its first
#                 pictures (views recorded at 10 frames a second): how often and how long each
#                 view stood (the same picture for 300 ms or more, but for the recording's last
#                 second), and the pair (both views at once; and from 3 s on, past the
#                 opening), the frames without a front picture (a notice over it, the idle
#                 picture), the rear's number minus the front's in the last 5 s, and the
#                 program's resident memory at the end.
#  footage        no card involved: a local folder whose first pair holds 12 s of footage that does
#                 not move (still: one picture throughout; black: moving for 3 s, then black;
#                 corner: a small light blinking in one corner; one_a_second: one picture a
#                 second; all dark, with sound, made by ffmpeg under the model's names), its second
#                 the card's first pair: play the first, and for each kind whether "The SD card
#                 does not answer." showed, and when the next pair's pictures came (from the
#                 double-click; the footage lasts 12 s).
#  late_rear      play the first pair and, once the large view shows its first picture, stop the
#                 card for --late-seconds: the front plays on from what it read ahead while the
#                 rear's opening (or first reads) wait, so the intact pair's rear runs that far
#                 behind its front. Whether a notice ("The front recording ended early") shows in
#                 the large view as the pair ends (50 to 80 s after the double-click), and when.
#  next_pair      play the first pair, a PageDown to warm up, then 5 PageDowns 5 s apart: from
#                 each key until both views show the next pair's first pictures (the median and
#                 each), and Close 3 s after the last: until the process ends.
#  page_bytes     play the first pair, then 10 PageDowns 1 s apart (a user looking through the
#                 card): the bytes the card served from the first key until 1 s after the last,
#                 a pair on average (goal at most 5 MB; a pair's recordings hold 48.7 MB a minute).
#  end_stopped    on a frame-numbered card, play the first pair and stop the card when the front
#                 shows its picture 1710 (3 s before its end) for 10 s: the pair plays to its end
#                 from what was read ahead and moves on to the next pair on the stopped card.
#                 Press nothing; from the answer until both views show the next pair's first
#                 pictures (goal 1 s; "never" when not within 15 s), whether "The SD card does not
#                 answer." was gone then (the notice's band against the same picture of the first
#                 pair's opening), and whether the position bar fell to 0 while a view still
#                 showed the first pair's pictures (when, from the answer).
#  page_stopped   on a frame-numbered card, play the first pair, stop the card 5 s into it, one
#                 PageDown 2 s later, let the card answer 10 s after the stop: the same figures
#                 as end_stopped but the bar. Then on the card of 12 pairs: stop it, 2 s later
#                 (--burst-after-seconds) 40 PageDowns 100 ms apart; the threads before the stop and just before the answer
#                 (10 s after the stop), those waiting on the card (and in which call), and the
#                 threads 10 s after the answer.
# The views are recorded by ffmpeg's x11grab (a quarter of their size, 4, 10 or 20 frames a second,
# each with the moment it was taken). A view shows a picture when it is bright (the idle picture
# is dark); the notice shows when the large view is dark and the band below its camera sign holds
# light text; a pair's first pictures are told by their likeness to those shown in the 1.5 s after
# the warm-up key, as every sample recording begins with the same pictures (see next_pair below).
# Figures go to stdout as a table; screenshots and each run's stderr stay in the --out folder.
# Run on demand: the figures depend on what else the machine runs. One model in one stop mode
# takes 15 min or more with --stderr-seconds 60 (local_stopped, notice_local, page_burst and
# next_pair 2 to 4 min each): split a whole measure with --models, --stop-modes and --only into
# runs of under 10 min, which may run side by side (each starts its own Xvfb display). Needs
# Xvfb, xdotool, ImageMagick, ffmpeg, fusermount3 and the build's tavo, slow_card_fs and
# tavo_samplecard; sample cards are made once and kept in --cards.
# --delay-us: the time the card takes for each request before its bytes (slow_card_fs
# --delay-us; 2 ms by default). --build takes another build's folder (from the checkout's root,
# or absolute) to measure its programs with this script, e.g. the same runs before and after a
# change: bench/silent_card_run.sh --build /other/checkout/build/release --only end_stopped.
set -euo pipefail

build=build/release
out=/tmp/silent_card_run
cards=/tmp
display=
models=K240,K260
stop_modes=reads,all
stderr_seconds=360
stall_seconds=2,5,10,30
late_seconds=3
space_after_answer=no
slow_rates=3,1.5
slow_seconds=55
delay_us=2000
burst_after=2
runs=footage,open_stopped,local_stopped,notice_local,linked_local,link_unlisted,page_burst,stop_playing,stall_answer,stall_space,stall_frames,slow_play,late_rear,copy_sigterm,copy_stopped,copy_stall,stderr,next_pair,page_bytes,end_stopped,page_stopped,dialog_folder,open_root,dialog_routes
only=$runs
. "$(dirname "$0")/real_card_lib.sh"
while [ $# -gt 0 ]; do
  case "$1" in
    --models) models=$2; shift 2 ;;
    --stop-modes) stop_modes=$2; shift 2 ;;
    --stderr-seconds) stderr_seconds=$2; shift 2 ;;
    --stall-seconds) stall_seconds=$2; shift 2 ;;
    --late-seconds) late_seconds=$2; shift 2 ;;
    --space-after-answer) space_after_answer=yes; shift ;;
    --slow-mb-per-s) slow_rates=$2; shift 2 ;;
    --slow-seconds) slow_seconds=$2; shift 2 ;;
    --delay-us) delay_us=$2; shift 2 ;;
    --burst-after-seconds) burst_after=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    *) real_card_option "$1" "${2:-}" && shift 2 || { sed -n '/^set -euo/q; 2,$p' "$0" >&2; exit 2; } ;;
  esac
done
for mode in ${stop_modes//,/ }; do
  case "$mode" in reads | folders | all) ;; *) echo "silent_card_run: no stop mode $mode" >&2; exit 2 ;; esac
done
real_card_check_runs silent_card_run
real_card_start silent_card_run ffmpeg cmp

# --- the views, recorded -----------------------------------------------------------------
# The part of the window from the large view's corner (15, 56) past the small view's far corner
# (1004, 630), at a quarter of its size; in it, the large view, the small one, and the band of
# the large view where a notice shows (below the idle picture's camera sign and its name).
front_view=160x88+0+1
rear_view=78x58+167+83
notice_band=160x8+0+73
watch_pid= watch_dir= watch_count=0 watch_cursor=1 frame_times=() log_lines=0
end_extras() { watch_stop; bar_stop; }
watch_halt() { # the frames taken stay
  if [ -n "$watch_pid" ]; then kill "$watch_pid" 2>/dev/null || true; wait "$watch_pid" 2>/dev/null || true; fi
  watch_pid=
}
watch_stop() {
  watch_halt
  if [ -n "$watch_dir" ]; then rm -rf "$watch_dir"; fi
  watch_dir=
}
watch_start() { # frames a second
  watch_stop
  find_window || return 1
  watch_count=$((watch_count + 1))
  watch_dir=$work/frames-$watch_count
  watch_cursor=1
  frame_times=() log_lines=0
  mkdir -p "$watch_dir"
  ffmpeg -nostdin -nostats -hide_banner -loglevel info -copyts -f x11grab -framerate "$1" -video_size 992x576 \
    -i "$DISPLAY+$((left + 15)),$((top + 56))" -vf 'scale=iw/4:ih/4,showinfo' -fps_mode passthrough -f image2 "$watch_dir/%06d.ppm" \
    >/dev/null 2>"$watch_dir/log" &
  watch_pid=$!
  for _ in $(seq 100); do whole 1 && return 0; sleep 0.1; done
  echo "silent_card_run: ffmpeg records no frames" >&2
  return 1
}
frame() { printf -v "$1" '%s/%06d.ppm' "$watch_dir" "$2"; } # variable, frame number (from 1)
whole() { # frame number: whole once the one after it is begun
  local next
  frame next $(($1 + 1))
  [ -e "$next" ]
}
newest_frame() { # the newest whole frame from $1 on (which is whole), found by halving
  local low=$1 high=$(($1 + 1)) middle
  while whole "$high"; do low=$high high=$((2 * high - $1)); done
  while [ $((high - low)) -gt 1 ]; do
    middle=$(((low + high) / 2))
    if whole "$middle"; then low=$middle; else high=$middle; fi
  done
  newest=$low
}
frame_ms() { # when frame $1 was taken, in ms since the epoch: frame_t (empty while not known)
  local line pattern=' n: *([0-9]+) pts: *([0-9]+)[0-9]{3} '
  if [ -z "${frame_times[$1]:-}" ]; then
    # The whole lines of the log not read yet (showinfo's, one a frame).
    while IFS= read -r line; do
      log_lines=$((log_lines + 1))
      if [[ $line =~ $pattern ]]; then frame_times[BASH_REMATCH[1] + 1]=${BASH_REMATCH[2]}; fi
    done < <(tail -n +$((log_lines + 1)) "$watch_dir/log")
  fi
  frame_t=${frame_times[$1]:-}
}
# The first frame taken from $2 (ms since the epoch) on that passes the test, within $3 s:
# found_ms is its time from $2, and the frame is kept as found.ppm; false when none did (or the
# frames stopped coming, or did not keep up). Frames before $2 are not looked at again by later calls. The tests look
# at states that last, so the newest frame is looked at first: when it fails, those before it are
# passed over, and when it passes, the first that passes is found by halving (the frames come
# faster than they are looked at).
found_ms=
watch_until() { # test, from, at most (s), the test's arguments...
  local test=$1 from=$2 cap=$(($3 * 1000)) i newest frame_t path low high middle deadline
  shift 3
  found_ms=
  i=$watch_cursor
  deadline=$(now_ms)
  deadline=$(((deadline > from ? deadline : from) + cap + 30000))
  while :; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    if ! whole "$i"; then
      sleep 0.05
      continue
    fi
    frame_ms "$i"
    if [ -z "$frame_t" ] || [ "$frame_t" -lt "$from" ]; then
      [ -z "$frame_t" ] || watch_cursor=$((i + 1))
      i=$((i + 1))
      continue
    fi
    [ $((frame_t - from)) -gt "$cap" ] && return 1
    frame path "$i"
    if "$test" "$path" "$@"; then break; fi
    i=$((i + 1))
    whole "$i" || continue
    newest_frame "$i"
    frame path "$newest"
    if ! "$test" "$path" "$@"; then
      i=$((newest + 1))
      continue
    fi
    low=$((i - 1)) high=$newest # fails, passes
    while [ $((high - low)) -gt 1 ]; do
      middle=$(((low + high) / 2))
      frame path "$middle"
      if "$test" "$path" "$@"; then high=$middle; else low=$middle; fi
    done
    i=$high
    break
  done
  frame_ms "$i"
  [ $((frame_t - from)) -le "$cap" ] || return 1
  frame path "$i"
  cp "$path" "$work/found.ppm"
  found_ms=$((frame_t - from))
}

skip_frames_before() { # ms since the epoch: the cursor to the first frame taken from then on
  local frame_t
  while whole "$watch_cursor"; do
    frame_ms "$watch_cursor"
    [ -n "$frame_t" ] && [ "$frame_t" -ge "$1" ] && return
    watch_cursor=$((watch_cursor + 1))
  done
}

# Means of the large and the small view, and the brightest in the notice's band.
view_looks() {
  convert "$1" \( -clone 0 -crop "$front_view" \) \( -clone 0 -crop "$rear_view" \) \( -clone 0 -crop "$notice_band" \) \
    -delete 0 -format '%[fx:mean] %[fx:maxima] ' info: | awk '{ print $1, $3, $6 }'
}
pictures_shown() { view_looks "$1" | awk '{ exit !($1 > 0.3 && $2 > 0.3) }'; }
front_shown() { view_looks "$1" | awk '{ exit !($1 > 0.3) }'; }
notice_shown() { view_looks "$1" | awk '{ exit !($1 < 0.2 && $3 > 0.4) }'; }
# Over 3% of a view's pixels differ by over 8% from those of the reference frame.
differs_in() { # frame, reference, view
  convert "$2" "$1" -crop "$3" +repage -metric AE -fuzz 8% -compare -format '%[distortion]' info: |
    awk -v view="$3" '{ split(view, size, /[x+]/); exit !($1 > 0.03 * size[1] * size[2]) }'
}
new_pictures_shown() { # frame, the views before
  pictures_shown "$1" && differs_in "$1" "$2" "$front_view" && differs_in "$1" "$2" "$rear_view"
}

# The position bar: one row of its groove (the window's 43 to 636, at 576), whose played part is
# filled light blue; recorded by a second x11grab as raw rows, 5 a second, each with the moment
# it was taken in the log beside them.
bar_pid= bar_file=
bar_start() {
  bar_stop
  find_window || return 1
  bar_file=$work/bar-$watch_count.rgb
  ffmpeg -nostdin -nostats -hide_banner -loglevel info -copyts -f x11grab -framerate 5 -video_size 600x1 \
    -i "$DISPLAY+$((left + 40)),$((top + 576))" -vf showinfo -fps_mode passthrough -f rawvideo -pix_fmt rgb24 "$bar_file" \
    2>"$bar_file.log" &
  bar_pid=$!
}
bar_stop() {
  if [ -n "$bar_pid" ]; then kill "$bar_pid" 2>/dev/null || true; wait "$bar_pid" 2>/dev/null || true; fi
  bar_pid=
}
# Whether the bar's filled length ever fell (by 2 pixels or more, the thumb's edges aside) below
# the longest it had been: "no", or "yes, by N px" with the largest fall.
bar_lengths() { # the filled length of each row recorded, a line each
  od -An -tu1 -v -w1800 "$bar_file" | awk '
    NF == 1800 {
      n = 0
      for (i = 1; i <= NF; i += 3) if ($i < 100 && $(i + 2) > 180) n++
      print n
    }'
}
bar_moved_back() {
  [ -s "${bar_file:-}" ] || { echo "not recorded"; return; }
  bar_lengths | awk '
    {
      if ($1 > most) most = $1
      if (most - $1 > back) back = most - $1
      rows++
      n = $1
    }
    END { if (back >= 2) printf "yes, by %d px (%d rows)\n", back, rows; else printf "no (%d rows, %d px filled at the end)\n", rows, n }'
}
# The bar's rows with their times: "<ms since the epoch> <filled length>" a line each.
bar_timed() {
  paste -d' ' <(sed -En 's/.* n: *[0-9]+ pts: *([0-9]+)[0-9]{3} .*/\1/p' "$bar_file.log") <(bar_lengths)
}

# --- the runs ----------------------------------------------------------------------------
labels=()
put() { # label, value: this model's figure in this stop mode
  local known
  for known in "${labels[@]}"; do
    if [ "$known" = "$1" ]; then report "$model $stop_mode|$1" "$2"; return; fi
  done
  labels+=("$1")
  report "$model $stop_mode|$1" "$2"
}
card_ms() { awk -v us="$delay_us" 'BEGIN { print us / 1000 }'; } # a request's time on the card
sleep_until() { # ms since the epoch
  local left_ms=$(($1 - $(now_ms)))
  if [ "$left_ms" -gt 0 ]; then sleep "$(awk -v m="$left_ms" 'BEGIN { print m / 1000 }')"; fi
}
begin_run() { # card folder, [what its recordings hold]; a fresh card mount and program
  mount_card "$delay_us" "$1"
  name=$model-$stop_mode-$run${2:+-${2// /-}} # of the run's screenshots and stderr
  stderr_file=$out/$name-stderr.txt
  : >"$stderr_file"
  start_tavo
  wait_window
}
end_run() {
  watch_stop
  end_program
  unmount_card
}
# Plays the first pair of the card, its views recorded at $1 frames a second from the
# double-click (played_from): false when both views do not show pictures within 30 s.
played_from=
play_first_card_pair() { # frames a second
  open_card_folder "$name"
  watch_start "$1" || return 1
  played_from=$(now_ms)
  double_click 760 "$(list_row_y 1)"
  watch_until pictures_shown "$played_from" 30
}
# Clicks Open on a stopped card: dialog_after is the time until the folder dialog shows, or why
# it is not known; the UI thread's stalls are sampled from the click on.
dialog_after=
open_on_stopped_card() {
  dialog_after="the first pair did not play"
  play_first_card_pair 4 || return 1
  sleep 3
  stop_card
  sleep 1
  stall_begin
  local start
  start=$(now_ms)
  click 35 28
  if folder_dialog_shown 10 >/dev/null; then
    dialog_after=$(($(now_ms) - start))
  else
    dialog_after="not shown in 10 s"
    return 1
  fi
}

run_open_stopped() {
  begin_run "$card"
  open_on_stopped_card || true
  put "Open, card stopped: folder dialog shown after (ms)" "$dialog_after"
  sleep 1
  shot "$name"
  stall_end
  put "Open, card stopped: longest UI-thread stall (ms)" "$stall_longest"
  end_run
}

# A folder on the local disk beside the card's mount point, holding the card's first pair.
local_folder=
make_local_folder() {
  local_folder=$work/local/DCIM
  rm -rf "$work/local"
  mkdir -p "$local_folder"
  cp "$card"/DCIM/*_093000_[FR].* "$local_folder/"
}
# In the folder dialog shown, types the local folder and plays its first pair: local_after is
# the time from the double-click (local_from, ms since the epoch) until both views show new
# pictures, or why it is not known.
local_after= local_from=
play_local_pair() {
  local from newest path
  sleep 0.3
  xdotool type --delay 10 "$local_folder"
  xdotool key Return
  sleep 2
  if folder_dialog_shown 0 >/dev/null; then
    local_after="the dialog does not take the folder typed in it (20 s)"
    sleep 20
    return 1
  fi
  newest_frame "$watch_cursor"
  frame path "$newest"
  cp "$path" "$work/before.ppm"
  from=$(now_ms)
  local_from=$from
  double_click 760 "$(list_row_y 1)"
  if watch_until new_pictures_shown "$from" 20 "$work/before.ppm"; then
    local_after=$found_ms
  else
    local_after="not shown in 20 s"
    return 1
  fi
}
# The run's program's threads, then Close on the stopped card, and what it wrote to stderr.
close_stopped() {
  put "$run: threads before Close" "$(threads)"
  put "$run: then Close, card still stopped: process ended after (ms)" "$(close_ms 20)"
  put "$run: stderr (bytes)" "$(wc -c <"$stderr_file")"
}

run_local_stopped() {
  begin_run "$card"
  local label="local pair, card stopped: both pictures after (ms)" newest path taken
  make_local_folder
  if open_on_stopped_card; then
    play_local_pair || true
    shot "$name"
    put "$label" "$local_after"
  else
    put "$label" "dialog never shown ($dialog_after)"
  fi
  stall_end
  put "local pair, card stopped: longest UI-thread stall (ms)" "$stall_longest"
  # The card's own folder typed into Open, while the card stays silent.
  stall_begin
  click 35 28
  if folder_dialog_shown 10 >/dev/null; then
    sleep 0.3
    xdotool type --delay 10 "$mnt/DCIM"
    xdotool key Return
    sleep 10
    if folder_dialog_shown 0 >/dev/null; then taken="no, still shown after 10 s"; else taken=yes; fi
    shot "$name-card-path"
  else
    taken="no folder dialog in 10 s"
  fi
  stall_end
  put "card's own folder typed into Open: dialog took it" "$taken"
  put "card's own folder typed into Open: longest UI-thread stall (ms)" "$stall_longest"
  newest_frame "$watch_cursor"
  frame path "$newest"
  if pictures_shown "$path"; then taken="pictures shown"; else taken="no pictures"; fi
  put "card's own folder typed into Open: then the views" "$taken"
  put "card's own folder typed into Open: threads waiting on the card" "$(card_threads)"
  close_stopped
  end_run
}

# Stops the card under the first pair played: stopped_at is when (ms since the epoch).
stopped_at=
stop_under_pair() {
  play_first_card_pair 4 || return 1
  sleep 3
  stop_card
  stopped_at=$(now_ms)
}

run_notice_local() {
  begin_run "$card"
  local label="notice, PageDown, local pair: both pictures after (ms)"
  make_local_folder
  if ! stop_under_pair; then
    put "$label" "the first pair did not play"
    end_run
    return
  fi
  watch_until notice_shown "$stopped_at" 30 || found_ms="not shown in 30 s"
  put "notice, PageDown, local pair: notice after the stop (ms)" "$found_ms"
  focus_window
  xdotool key Next
  sleep 2
  stall_begin
  click 35 28
  if ! folder_dialog_shown 10 >/dev/null; then
    put "$label" "no folder dialog in 10 s"
  elif play_local_pair; then
    put "$label" "$local_after"
    if watch_until notice_shown "$(now_ms)" 12; then
      put "notice, PageDown, local pair: the notice" "back after $found_ms ms"
    else
      put "notice, PageDown, local pair: the notice" "not back in 12 s"
    fi
  else
    put "$label" "$local_after"
  fi
  shot "$name"
  stall_end
  put "notice, PageDown, local pair: longest UI-thread stall from Open (ms)" "$stall_longest"
  put "notice, PageDown, local pair: threads waiting on the card" "$(card_threads)"
  close_stopped
  end_run
}

run_linked_local() {
  ln -sfn "$mnt" "$work/dashcam"
  open_folder=$work/dashcam/DCIM
  begin_run "$card"
  local label="card through a link, stopped; local pair: both pictures after (ms)"
  make_local_folder
  if ! stop_under_pair; then
    put "$label" "the first pair did not play"
    end_run
    open_folder=
    return
  fi
  watch_until notice_shown "$stopped_at" 30 || found_ms="not shown in 30 s"
  put "card through a link, stopped: notice after the stop (ms)" "$found_ms"
  click 35 28
  if ! folder_dialog_shown 10 >/dev/null; then
    put "$label" "no folder dialog in 10 s"
  else
    play_local_pair || true
    put "$label" "$local_after"
    if [ -n "$local_from" ] && watch_until notice_shown "$local_from" 12; then
      put "card through a link, stopped; local pair: the notice" "shown $found_ms ms after the double-click"
    else
      put "card through a link, stopped; local pair: the notice" "not shown in 12 s"
    fi
  fi
  shot "$name"
  close_stopped
  end_run
  open_folder=
}

run_link_unlisted() {
  ln -sfn "$mnt" "$work/dashcam"
  open_folder=$work/dashcam/DCIM
  begin_run "$card"
  local label="unlisted link to a stopped card; local pair: both pictures after (ms)"
  make_local_folder
  stop_card
  watch_start 4 || true
  click 35 28
  if ! folder_dialog_shown 10 >/dev/null; then
    put "$label" "no folder dialog in 10 s"
  else
    sleep 3
    xdotool key Escape
    sleep 0.5
    click 35 28
    if ! folder_dialog_shown 10 >/dev/null; then
      put "$label" "no second folder dialog in 10 s"
    elif play_local_pair; then
      put "$label" "$local_after"
      if watch_until notice_shown "$((local_from + local_after))" 12; then
        put "unlisted link to a stopped card; local pair: the notice" "shown $found_ms ms after its pictures"
      else
        put "unlisted link to a stopped card; local pair: the notice" "not shown in 12 s"
      fi
    else
      put "$label" "$local_after"
    fi
  fi
  shot "$name"
  close_stopped
  end_run
  open_folder=
}

run_page_burst() {
  begin_run "$card"
  local label="30 PageDown/PageUp, card stopped: threads before -> after" threads_before fds_before rss_before n
  if ! play_first_card_pair 4; then
    put "$label" "the first pair did not play"
    end_run
    return
  fi
  watch_stop
  sleep 3
  threads_before=$(threads) fds_before=$(open_fds) rss_before=$(rss_mib)
  stop_card
  sleep 5
  stall_begin
  focus_window
  for n in $(seq 15); do
    xdotool key Next
    sleep 0.2
    xdotool key Prior
    sleep 0.2
  done
  sleep 10
  stall_end
  local threads_after
  threads_after=$(threads)
  put "$label" "$threads_before -> $threads_after (+$((threads_after - threads_before)); goal under +16)"
  put "30 PageDown/PageUp, card stopped: file descriptors" "$fds_before -> $(open_fds)"
  put "30 PageDown/PageUp, card stopped: RSS (MiB)" "$rss_before -> $(rss_mib)"
  put "30 PageDown/PageUp, card stopped: threads waiting on the card" "$(card_threads)"
  put "30 PageDown/PageUp, card stopped: longest UI-thread stall (ms)" "$stall_longest"
  shot "$name"
  close_stopped
  end_run
}

run_stop_playing() { # card folder, what its recordings hold
  begin_run "$1" "$2"
  local label="card stopped 5 s into playing ($2): notice after (ms)" start
  if play_first_card_pair 4; then
    sleep 5
    stop_card
    start=$(now_ms)
    watch_until notice_shown "$start" 70 || found_ms="not shown in 70 s"
    put "$label" "$found_ms"
    shot "$name"
  else
    put "$label" "the first pair did not play"
  fi
  end_run
}

run_stall_answer() {
  local seconds start label
  for seconds in 5 30; do
    begin_run "$card" "${seconds}s"
    label="card stopped ${seconds} s while a pair plays: notice after (ms)"
    if play_first_card_pair 4; then
      sleep 4
      stop_card
      start=$(now_ms)
      watch_until notice_shown "$start" "$seconds" || found_ms="not shown in $seconds s"
      put "$label" "$found_ms"
      sleep $((seconds - ($(now_ms) - start) / 1000)) 2>/dev/null || true
      shot "$name-stalled"
      kill -USR2 "$card_pid"
      sleep 6
      shot "$name-answered"
    else
      put "$label" "the first pair did not play"
    fi
    end_run
  done
}

# The Copy command of the list's menu on its first $1 rows (four by default), into an empty local
# folder typed in the folder dialog: copy_begun is when (ms since the epoch); false without the
# folder dialog. The card's folder is listed first unless $2 says it is listed already.
run_stall_space() { # the stall's seconds
  local stall_seconds=$1
  begin_run "$card" "${stall_seconds}s"
  local label="stall of $stall_seconds s, then Space: both pictures after Space (ms)" path
  if ! play_first_card_pair 4; then
    put "$label" "the first pair did not play"
    end_run
    return
  fi
  cp "$work/found.ppm" "$work/first.ppm"
  sleep 5
  shot "$name-stop" # the position bar where the card stops
  stop_card
  stopped_at=$(now_ms)
  watch_until notice_shown "$stopped_at" "$stall_seconds" || found_ms="not shown in the stall"
  put "stall of $stall_seconds s, then Space: notice after the stop (ms)" "$found_ms"
  sleep_until $((stopped_at + stall_seconds * 1000))
  kill -USR2 "$card_pid"
  sleep 2
  newest_frame "$watch_cursor"
  frame path "$newest"
  cp "$path" "$work/before.ppm"
  focus_window
  local from
  from=$(now_ms)
  xdotool key space
  if watch_until new_pictures_shown "$from" 20 "$work/before.ppm"; then
    put "$label" "$found_ms"
    if differs_in "$work/found.ppm" "$work/first.ppm" "$front_view"; then
      put "stall of $stall_seconds s, then Space: played on" "not from the start"
    else
      put "stall of $stall_seconds s, then Space: played on" "from the start"
    fi
  else
    put "$label" "not shown in 20 s"
  fi
  sleep 1
  shot "$name"
  end_run
}

# Where the pictures lie in the recorded views (the quarter-size frames): each view shows its
# picture whole, centred (1920x1080 front and 1280x720 rear pictures).
picture_in() { # view (WxH+X+Y), picture width, picture height: the picture's WxH+X+Y
  awk -v view="$1" -v pw="$2" -v ph="$3" 'BEGIN {
    split(view, v, /[x+]/)
    scale = v[1] / pw < v[2] / ph ? v[1] / pw : v[2] / ph
    w = pw * scale; h = ph * scale
    printf "%dx%d+%d+%d", w, h, v[3] + (v[1] - w) / 2, v[4] + (v[2] - h) / 2
  }'
}
# The numbers of the pictures each view showed in the frames recorded from $1 on: a line each,
# "<ms since the epoch> <front number> <rear number>" ("-" where a view shows none).
picture_numbers() { # first frame
  local i=$1 path frame_t times=() paths=()
  while whole "$i"; do
    frame path "$i"
    frame_ms "$i"
    times+=("${frame_t:--}")
    paths+=("$path")
    i=$((i + 1))
  done
  [ ${#paths[@]} -gt 0 ] || return 0
  paste -d' ' <(printf '%s\n' "${times[@]}") \
    <(bench/frame_number.sh --list "$(picture_in "$front_view" 1920 1080)" "${paths[@]}") \
    <(bench/frame_number.sh --list "$(picture_in "$rear_view" 1280 720)" "${paths[@]}")
}
# From the numbers of picture_numbers, for one view (2 front, 3 rear): the last number shown
# before $2 (ms since the epoch), the first number after it that differs, and how many pictures
# were skipped between them.
skipped_across() { # numbers file, view column, the card's answer (ms since the epoch)
  awk -v column="$2" -v answer="$3" '
    $1 == "-" || $column == "-" { next }
    $1 < answer { before = $column; next }
    before != "" && $column != before { after = $column; exit }
    END {
      if (before == "") print "no picture before the answer"
      else if (after == "") print "last " before ", none after"
      else printf "last %d, then %d: %d skipped\n", before, after, after - before - 1
    }' "$1"
}
# From the numbers of picture_numbers, for one view: the pictures shown again (a number lower than
# the highest shown before it), how many frames showed one and how far back the lowest went.
shown_again() { # numbers file, view column
  awk -v column="$2" '
    $1 == "-" || $column == "-" { next }
    most != "" && $column < most { n++; if (most - $column > back) back = most - $column }
    most == "" || $column > most { most = $column }
    END { if (n) printf "%d frames, up to %d pictures back\n", n, back; else print "none" }' "$1"
}
# The median of the rear's number minus the front's in the frames taken from $2 to $3 (ms since
# the epoch), both views showing a picture.
rear_minus_front() { # numbers file, from, to
  awk -v from="$2" -v to="$3" '$1 != "-" && $2 != "-" && $3 != "-" && $1 >= from && $1 <= to { print $3 - $2 }' "$1" |
    sort -n | awk '{ d[NR] = $1 } END { if (NR) printf "%d (%d..%d, %d frames)\n", d[int((NR + 1) / 2)], d[1], d[NR], NR; else print "no frame" }'
}
# When both views showed another picture after $2 (ms since the epoch) than the last before it:
# the ms from $2, or which view stood.
moved_on_after() { # numbers file, the card's answer
  awk -v answer="$2" '
    $1 == "-" { next }
    $1 < answer { if ($2 != "-") front = $2; if ($3 != "-") rear = $3; next }
    front_t == "" && $2 != "-" && $2 != front { front_t = $1 - answer }
    rear_t == "" && $3 != "-" && $3 != rear { rear_t = $1 - answer }
    END {
      if (front_t != "" && rear_t != "") print (front_t > rear_t ? front_t : rear_t)
      else printf "no: %s stood\n", front_t == "" && rear_t == "" ? "both" : front_t == "" ? "the front" : "the rear"
    }' "$1"
}
# Whether the notice showed over the pictures held for the card (the program holds the views and
# writes the notice over them; notice_shown looks for it over a dark view): in the frames from $2
# on, one a line of $1, the first that shows the picture held at $4 (ms since the epoch) after
# $3 is taken for the held picture without the notice, and the frames after it that differ in
# the notice's band (the rest stands still) for the notice: "after N ms from $3", or "no".
# Over 6 pixels of the notice's band differ by over 8% from those of the reference frame: a held
# picture's frames are the same to the pixel but for what is written over them.
band_differs() { # frame, reference
  convert "$2" "$1" -crop "$notice_band" +repage -metric AE -fuzz 8% -compare -format '%[distortion]' info: |
    awk '{ exit !($1 > 6) }'
}
notice_over_held() { # numbers file, its first frame, the stop, the answer (ms since the epoch)
  local held last first_held low high middle path reference
  read -r held last <<<"$(awk -v answer="$4" '$1 < answer && $2 != "-" { held = $2; line = NR } END { print held, line }' "$1")"
  first_held=$(awk -v held="$held" -v stop="$3" '$1 >= stop && $2 == held { print NR; exit }' "$1")
  if [ -z "$first_held" ] || [ $((last - first_held)) -lt 10 ]; then echo "no (no picture held)"; return; fi
  frame reference $(($2 + first_held - 1))
  frame path $(($2 + last - 1))
  if ! band_differs "$path" "$reference"; then echo "no (over the picture held)"; return; fi
  low=$first_held high=$last # without, with
  while [ $((high - low)) -gt 1 ]; do
    middle=$(((low + high) / 2))
    frame path $(($2 + middle - 1))
    if band_differs "$path" "$reference"; then high=$middle; else low=$middle; fi
  done
  cp "$path" "$work/notice.ppm" 2>/dev/null || true
  echo "after $(($(awk -v line="$high" 'NR == line { print $1 }' "$1") - $3)) ms, over the held pictures"
}
run_stall_frames() { # the stall's seconds
  local stall_seconds=$1 label="stall of $1 s" first noticed=no spaced=no
  begin_run "$numbered_card" "${stall_seconds}s"
  if ! play_first_card_pair 20; then
    put "$label: pictures" "the first pair did not play"
    end_run
    return
  fi
  bar_start || true
  sleep 5
  stop_card
  stopped_at=$(now_ms)
  skip_frames_before $((stopped_at - 2000))
  first=$watch_cursor
  skip_frames_before "$stopped_at"
  if watch_until notice_shown "$stopped_at" "$stall_seconds"; then noticed="after $found_ms ms"; fi
  sleep_until $((stopped_at + stall_seconds * 1000))
  kill -USR2 "$card_pid"
  local answered_at
  answered_at=$(now_ms)
  if [ "$space_after_answer" = yes ] && [ "$noticed" != no ]; then
    sleep 2
    focus_window
    xdotool key space
    spaced=yes
  fi
  sleep_until $((answered_at + 8000))
  shot "$name"
  watch_halt
  bar_stop
  end_program # its playing would slow the reading of the frames
  local numbers=$out/$name-numbers.txt
  picture_numbers "$first" >"$numbers"
  put "$label: notice" "$noticed"
  put "$label: notice over the held pictures" "$(notice_over_held "$numbers" "$first" "$stopped_at" "$answered_at")"
  put "$label: pictures held: from the stop (ms), for (ms), the stall (ms)" "$(awk -v stop="$stopped_at" -v answer="$answered_at" '$1 < answer && $2 != "-" { if ($2 != held) { held = $2; since = $1 } } END { printf "%d, %d, %d\n", since - stop, answer - since, answer - stop }' "$numbers")"
  put "$label: front pictures across it" "$(skipped_across "$numbers" 2 "$answered_at")"
  put "$label: rear pictures across it" "$(skipped_across "$numbers" 3 "$answered_at")"
  put "$label: front pictures shown again" "$(shown_again "$numbers" 2)"
  put "$label: rear pictures shown again" "$(shown_again "$numbers" 3)"
  put "$label: rear minus front before the stop (pictures)" "$(rear_minus_front "$numbers" $((stopped_at - 2000)) "$stopped_at")"
  put "$label: rear minus front from 3 s after the answer (pictures)" "$(rear_minus_front "$numbers" $((answered_at + 3000)) $((answered_at + 9000)))"
  put "$label: both views moved on after the answer (ms)" "$(moved_on_after "$numbers" "$answered_at")$([ "$spaced" = yes ] && echo ' (Space 2 s after the answer)')"
  put "$label: position bar moved back" "$(bar_moved_back)"
  end_run
}

# From the numbers of picture_numbers, for one view (2 front, 3 rear, or "pair": both at once):
# the times it stood, the same picture (for the pair, the same two) for 300 ms or more, but for
# the recording's last second, in the frames taken from $3 (ms since the epoch) on: "N, M ms in
# all, the longest L ms".
stands() { # numbers file, view column or pair, from
  awk -v column="$2" -v from="$3" '
    function stood(to) { if (since != "" && to - since >= 300) { n++; all += to - since; if (to - since > longest) longest = to - since } }
    $1 == "-" || $1 < from { next }
    { last_t = $1 }
    {
      key = column == "pair" ? $2 " " $3 : $column
      last_second = (column == "pair" ? ($2 >= 1770 || $3 >= 1770) : ($column != "-" && $column >= 1770))
      if (key == shown) next
      stood($1); shown = key; since = last_second ? "" : $1
    }
    END { stood(last_t); printf "%d, %d ms in all, the longest %d ms\n", n, all, longest }' "$1"
}
run_slow_play() { # the card's MB a second
  local label="card of $(card_ms) ms + $1 MB/s, ${slow_seconds} s played" from
  card_mb_per_s=$1
  begin_run "$numbered_card" "${1}MBps"
  card_mb_per_s=25
  if ! play_first_card_pair 10; then
    put "$label: front stood" "the first pair did not play in 30 s"
    end_run
    return
  fi
  from=$((played_from + found_ms))
  skip_frames_before "$from"
  local first=$watch_cursor
  sleep_until $((from + slow_seconds * 1000))
  local rss
  rss=$(rss_mib)
  watch_halt
  shot "$name" # after the recording: the screenshot holds the display, and the views with it
  end_program
  local numbers=$out/$name-numbers.txt
  picture_numbers "$first" >"$numbers"
  put "$label: first pictures after the double-click (ms)" "$((from - played_from))"
  put "$label: resident memory at the end (MiB)" "$rss"
  put "$label: front stood" "$(stands "$numbers" 2 "$from")"
  put "$label: rear stood" "$(stands "$numbers" 3 "$from")"
  put "$label: the pair stood" "$(stands "$numbers" pair "$from")"
  put "$label: the pair stood, from 3 s after its first pictures" "$(stands "$numbers" pair $((from + 3000)))"
  put "$label: frames without a front picture (a notice, the idle picture)" "$(awk '$2 == "-"' "$numbers" | wc -l) of $(wc -l <"$numbers")"
  put "$label: rear minus front in the last 5 s (pictures)" "$(rear_minus_front "$numbers" $((from + (slow_seconds - 5) * 1000)) $((from + slow_seconds * 1000)))"
  end_run
}

# A local folder (no card involved) whose first pair, named as the model's, holds 12 s of
# footage that does not move (all of it dark, with sound), and whose second is the card's first.
footage_folder=
make_footage_folder() { # kind: still, black, corner or one_a_second
  local video front extension
  footage_folder=$work/footage/DCIM
  rm -rf "$work/footage"
  mkdir -p "$footage_folder"
  for front in "$card"/DCIM/*_093000_F.*; do :; done
  extension=${front##*.}
  case "$1" in
    still) video='color=c=0x203040:size=640x360:rate=30:duration=12' ;;
    black) video='testsrc2=size=640x360:rate=30:duration=3,eq=brightness=-0.5,tpad=stop_mode=add:stop_duration=9:color=black' ;;
    corner) video="color=c=0x202020:size=640x360:rate=30:duration=12,drawbox=x=630:y=1:w=4:h=2:color=white:t=fill:enable='lt(mod(n,30),15)'" ;;
    one_a_second) video='testsrc2=size=640x360:rate=1:duration=12,eq=brightness=-0.5' ;;
  esac
  for camera in F R; do
    ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "$video" -f lavfi -i 'sine=frequency=440:sample_rate=48000:duration=12' \
      -c:v libx264 -preset ultrafast -bf 0 -g 15 -pix_fmt yuv420p -c:a aac -b:a 64k -shortest \
      "$footage_folder/$(basename "${front%_F.*}")_$camera.$extension"
  done
  for camera in F R; do cp "$card"/DCIM/*_093100_"$camera".* "$footage_folder/"; done
}

run_footage() { # kind
  local label="footage $1, 12 s" from
  make_footage_folder "$1"
  open_folder=$footage_folder
  begin_run "$card" "$1"
  open_folder=
  open_card_folder "$name"
  watch_start 4 || { put "$label: notice" "no frames"; end_run; return; }
  from=$(now_ms)
  double_click 760 "$(list_row_y 1)"
  if watch_until notice_shown "$from" 14; then
    put "$label: \"The SD card does not answer.\"" "shown after $found_ms ms"
  else
    put "$label: \"The SD card does not answer.\"" "not shown"
  fi
  skip_frames_before $((from + 4000))
  if watch_until front_shown $((from + 4000)) 26; then
    put "$label: the next pair's pictures after (ms)" "$((found_ms + 4000))"
  else
    put "$label: the next pair's pictures after (ms)" "not in 30 s"
  fi
  shot "$name"
  end_run
}

run_late_rear() {
  begin_run "$card"
  local label="rear $late_seconds s late: notice as the intact pair ends (ms after the double-click)"
  local i path shown="not shown"
  open_card_folder "$name"
  if ! watch_start 4; then
    put "$label" "no frames recorded"
    end_run
    return
  fi
  played_from=$(now_ms)
  double_click 760 "$(list_row_y 1)"
  if ! watch_until front_shown "$played_from" 30; then
    put "$label" "the first pair did not play"
    end_run
    return
  fi
  stop_card
  sleep "$late_seconds"
  kill -USR2 "$card_pid"
  sleep_until $((played_from + 80000))
  # Every frame of the pair's end in turn: the notice shows for a moment only.
  i=$watch_cursor
  while whole "$i"; do
    frame_ms "$i"
    [ -z "$frame_t" ] || [ "$frame_t" -le $((played_from + 80000)) ] || break
    if [ -n "$frame_t" ] && [ "$frame_t" -ge $((played_from + 50000)) ]; then
      frame path "$i"
      if notice_shown "$path"; then
        shown=$((frame_t - played_from))
        cp "$path" "$out/$name-notice.ppm"
        break
      fi
    fi
    i=$((i + 1))
  done
  put "$label" "$shown"
  end_run
}

# The Copy command of the list's menu on its first four rows, into an empty local folder typed
# in the folder dialog: copy_begun is when (ms since the epoch); false without the folder dialog.
copy_folder= copy_begun=
begin_copy() { # [rows] [listed]
  local rows=${1:-4}
  copy_folder=$work/copy
  rm -rf "$copy_folder"
  mkdir -p "$copy_folder"
  [ -n "${2:-}" ] || open_card_folder "$name"
  click 760 "$(list_row_y 1)"
  sleep 0.3
  xdotool keydown shift
  click 760 "$(list_row_y "$rows")"
  xdotool keyup shift
  sleep 0.3
  xdotool mousemove --window "$window" 760 "$(list_row_y "$rows")" click 3
  sleep 0.7
  xdotool key Down Return
  folder_dialog_shown 10 >/dev/null || return 1
  sleep 0.3
  xdotool type --delay 10 "$copy_folder"
  xdotool key Return
  copy_begun=$(now_ms)
}
# Copies whole (alike their recordings), partial and temporary files (hidden) in the folder.
copy_contents() {
  local whole=0 partial=0 temporary=0 file name
  for file in "$copy_folder"/* "$copy_folder"/.[!.]*; do
    [ -f "$file" ] || continue
    name=${file##*/}
    if [ "${name#.}" != "$name" ]; then
      temporary=$((temporary + 1))
    elif cmp -s "$file" "$card/DCIM/$name"; then
      whole=$((whole + 1))
    else
      partial=$((partial + 1))
    fi
  done
  echo "$whole whole, $partial partial, $temporary temporary"
}
# The program's visible windows besides the main one (the copy's progress dialog).
other_window() {
  local candidate
  for candidate in $(xdotool search --onlyvisible --pid "$tavo_pid" 2>/dev/null || true); do
    [ "$candidate" != "$window" ] && { echo "$candidate"; return; }
  done
}

run_copy_sigterm() {
  begin_run "$card"
  local start
  if begin_copy; then
    sleep_until $((copy_begun + 1000))
    start=$(now_ms)
    kill -TERM "$tavo_pid"
    put "Copy, SIGTERM 1 s in: process ended after (ms)" "$(process_end_ms 30 "$start")"
    put "Copy, SIGTERM 1 s in: the folder holds" "$(copy_contents)"
  else
    put "Copy, SIGTERM 1 s in: process ended after (ms)" "no folder dialog for the copy"
  fi
  end_run
}

# When window $1's picture first differs from the one it showed at first, from $2 (ms since the
# epoch), looked at for $3 s: changed_ms, empty when it did not change.
changed_ms=
window_changes() { # window, from, at most (s)
  local until=$(($2 + $3 * 1000))
  changed_ms=
  import -window "$1" "$work/window-before.ppm" 2>/dev/null || return 0
  while [ "$(now_ms)" -lt "$until" ]; do
    import -window "$1" "$work/window-now.ppm" 2>/dev/null || return 0
    if ! cmp -s "$work/window-before.ppm" "$work/window-now.ppm"; then
      changed_ms=$(($(now_ms) - $2))
      return 0
    fi
    sleep 0.05
  done
}

run_copy_stopped() {
  begin_run "$card"
  local start stopped progress gone=
  if ! begin_copy; then
    put "Copy, card stopped 1 s in: Cancel, dialog gone after (ms)" "no folder dialog for the copy"
    end_run
    return
  fi
  sleep_until $((copy_begun + 1000))
  stop_card
  stopped=$(now_ms)
  sleep 2
  progress=$(other_window)
  if [ -n "$progress" ]; then
    window_changes "$progress" "$stopped" 10
    shot "$name-stopped"
    put "Copy, card stopped 1 s in: the progress changes after (ms)" "${changed_ms:-unchanged in 10 s}"
    eval "$(xdotool getwindowgeometry --shell "$progress")"
    start=$(now_ms)
    xdotool mousemove --window "$progress" $((WIDTH - 51)) $((HEIGHT - 24)) click 1 # Cancel
    while [ $(($(now_ms) - start)) -lt 10000 ]; do
      xwininfo -id "$progress" 2>/dev/null | grep -q IsViewable || { gone=$(($(now_ms) - start)); break; }
      sleep 0.02
    done
    shot "$name-cancel"
    put "Copy, card stopped 1 s in: Cancel, dialog gone after (ms)" "${gone:-still shown after 10 s}"
  else
    put "Copy, card stopped 1 s in: Cancel, dialog gone after (ms)" "no progress dialog"
  fi
  start=$(now_ms)
  kill -TERM "$tavo_pid"
  put "Copy, card stopped: then SIGTERM, process ended after (ms)" "$(process_end_ms 30 "$start")"
  put "Copy, card stopped: the folder holds" "$(copy_contents)"
  end_run
}

# The bytes of every file in the copy's folder (temporary ones too).
copy_bytes() { find "$copy_folder" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'; }

run_copy_stall() { # stall seconds
  local card label="Copy of 8, a pair playing, card stopped ${1} s" stopped answered bytes going= progress ended=
  card=$(sample_card "$model" 4)
  begin_run "$card"
  if ! play_first_card_pair 4 || ! { watch_stop; begin_copy 8 listed; }; then
    put "$label: the copy goes on after the answer (ms)" "no copy begun"
    end_run
    return
  fi
  sleep_until $((copy_begun + 1000))
  progress=$(other_window)
  sleep_until $((copy_begun + 3000))
  stop_card
  stopped=$(now_ms)
  sleep_until $((stopped + $1 * 1000 - 500))
  shot "$name-${1}s-stalled"
  sleep_until $((stopped + $1 * 1000))
  bytes=$(copy_bytes)
  kill -USR2 "$card_pid"
  answered=$(now_ms)
  while [ $(($(now_ms) - answered)) -lt 20000 ]; do
    if [ "$(copy_bytes)" -gt "$bytes" ]; then going=$(($(now_ms) - answered)); break; fi
    sleep 0.01
  done
  put "$label: the copy goes on after the answer (ms)" "${going:-not in 20 s}"
  while [ -n "$progress" ] && [ $(($(now_ms) - answered)) -lt 180000 ]; do
    xwininfo -id "$progress" 2>/dev/null | grep -q IsViewable || { ended=1; break; }
    sleep 0.1
  done
  sleep 1
  shot "$name-${1}s-end"
  if [ -z "$ended" ]; then
    put "$label: the copy ends with" "no end in 180 s"
  elif [ -n "$(other_window)" ]; then
    put "$label: the copy ends with" "a message"
  else
    put "$label: the copy ends with" "no message"
  fi
  put "$label: the folder holds" "$(copy_contents)"
  end_run
}

run_stderr() { # card folder, what its recordings hold
  begin_run "$1" "$2"
  local label="stderr in a ${stderr_seconds} s session ($2)"
  if ! play_first_card_pair 4; then
    put "$label" "the first pair did not play"
    end_run
    return
  fi
  watch_stop
  local start interval burst key=Next
  start=$(now_ms)
  interval=$((stderr_seconds >= 120 ? 60 : stderr_seconds / 2))
  for ((burst = start + interval * 1000; burst < start + stderr_seconds * 1000; burst += interval * 1000)); do
    sleep_until "$burst"
    focus_window
    xdotool key --delay 100 --repeat 10 "$key"
    if [ "$key" = Next ]; then key=Prior; else key=Next; fi
  done
  sleep_until $((start + stderr_seconds * 1000))
  close_ms 10 >/dev/null
  end_run
  put "$label" "$(wc -c <"$stderr_file") bytes, $(wc -l <"$stderr_file") lines"
  # Its lines told apart by their words, not by the times and numbers in them.
  put "most frequent line ($2)" "$(grep -v '^$' "$stderr_file" | sed 's/[0-9][0-9.:]*/N/g' | sort | uniq -c | sort -rn |
    head -1 | cut -c1-110 | sed 's/^ *//')"
}

# next_pair: every sample recording begins with the same pictures, so a pair's first pictures
# are told by their likeness to those a warm-up PageDown showed in its first 1.5 s; the keys
# measured come 5 s into a pair, when its own pictures are long past those.
#
# How far each frame from $3 on is from the reference in a view: the mean square error of its
# pixels (0 to 65025; the same picture 0, the next of a playing recording 100 or more), a line a
# frame, through one ffmpeg for all of them.
view_mse() { # view, reference, first frame
  local w h x y
  IFS='x+' read -r w h x y <<<"$1"
  rm -f "$work/mse"
  ffmpeg -nostdin -loglevel error -start_number "$3" -i "$watch_dir/%06d.ppm" -loop 1 -i "$2" -lavfi \
    "[0]crop=$w:$h:$x:$y[a];[1]crop=$w:$h:$x:$y[b];[a][b]psnr=stats_file=$work/mse:shortest=1" -f null - 2>/dev/null || true
  awk '{ split($2, mse, ":"); print mse[2] }' "$work/mse"
}
# For each frame from $4 on, the least of its distances to those of the frames $2 to $3 that
# show a picture in the view (not a dark one between two pairs): "frame mse".
least_mse() { # view, first and last reference frame, first frame
  local ref path
  rm -f "$work"/ref-mse-*
  for ((ref = $2; ref <= $3; ref++)); do
    frame path "$ref"
    convert "$path" -crop "$1" -format '%[fx:mean]' info: | awk '{ exit !($1 > 0.3) }' || continue
    view_mse "$1" "$path" "$4" >"$work/ref-mse-$ref"
  done
  paste -d' ' "$work"/ref-mse-* |
    awk -v first="$4" '{ least = $1; for (i = 2; i <= NF; i++) if ($i < least) least = $i; print first + NR - 1, least }'
}
# From each key in keys until the view showed a pair's first pictures (within 3 s), a line a key:
# the ms, or "-" where none was seen.
first_picture_times() { # view, first and last frame of the warm-up's pictures
  local key frame mse frame_t
  least_mse "$1" "$2" "$3" "$watch_cursor" >"$work/least-mse"
  for key in "${keys[@]}"; do
    while read -r frame mse; do
      frame_ms "$frame"
      [ -n "$frame_t" ] && [ "$frame_t" -ge "$key" ] || continue
      [ "$frame_t" -le $((key + 3000)) ] || break
      if awk -v mse="$mse" 'BEGIN { exit !(mse < 50) }'; then
        echo $((frame_t - key))
        continue 2
      fi
    done <"$work/least-mse"
    echo -
  done
}
keys=()
# In Open's folder dialog (619 x 412): Parent (512, 22), the list's first row (150, 67), where the
# card's root lists DCIM.
run_dialog_folder() {
  begin_run "$card"
  local dialog closed
  sleep 1
  click 35 28
  if ! dialog=$(folder_dialog_shown 10); then
    put "folder dialog on the card's root" "not shown in 10 s"
    end_run
    return 0
  fi
  sleep 0.5
  xdotool mousemove --window "$dialog" 512 22 click 1
  sleep 1.5
  stop_card
  sleep 0.5
  stall_begin
  xdotool type --delay 50 DCIM
  sleep 2
  shot "$name-typed"
  stall_end
  put "DCIM typed, card stopped: longest UI-thread stall (ms)" "$stall_longest"
  xdotool key ctrl+a BackSpace
  sleep 0.5
  stall_begin
  xdotool mousemove --window "$dialog" 150 67 click --repeat 2 --delay 80 1
  sleep 12
  shot "$name-double-click"
  xdotool key Escape
  sleep 2
  if folder_dialog_shown 0 >/dev/null; then closed="no"; else closed="yes"; fi
  stall_end
  put "DCIM double-clicked, card stopped: longest UI-thread stall in 14 s (ms)" "$stall_longest"
  put "DCIM double-clicked, card stopped: Escape 12 s later closed the dialog" "$closed"
  end_run
}

# A visible window of the program's other than the main window and the folder dialog, within
# $1 ms: a message box.
message_box_within() { # ms
  local until=$(($(now_ms) + $1)) candidate
  while [ "$(now_ms)" -lt "$until" ]; do
    for candidate in $(xdotool search --onlyvisible --pid "$tavo_pid" 2>/dev/null || true); do
      eval "$(xdotool getwindowgeometry --shell "$candidate" 2>/dev/null || echo WIDTH=2000)"
      [ "$WIDTH" -lt 1000 ] && [ "$(xdotool getwindowname "$candidate" 2>/dev/null)" != "Find Directory" ] \
        && return 0
    done
    sleep 0.05
  done
  return 1
}

run_open_root() {
  open_folder=$work/card
  begin_run "$card"
  open_folder=
  local start box
  sleep 1
  click 35 28
  if ! folder_dialog_shown 10 >/dev/null; then
    put "Open on the card's root" "no folder dialog in 10 s"
    end_run
    return 0
  fi
  sleep 1
  stop_card
  sleep 0.5
  stall_begin
  start=$(now_ms)
  xdotool key Return
  if message_box_within 10000; then box="$(($(now_ms) - start))"; else box="none in 10 s"; fi
  shot "$name-message"
  sleep "$(awk -v m="$((10000 - ($(now_ms) - start)))" 'BEGIN { print (m > 0 ? m : 0) / 1000 }')"
  stall_end
  put "Open on the card's root, folders stopped: longest UI-thread stall in 10 s (ms)" "$stall_longest"
  put "Open on the card's root, folders stopped: a message box after (ms)" "$box"
  xdotool key Return
  end_run
}

# In Open's folder dialog (619 x 412): Look in (250, 22), New Folder (540, 22).
open_folder_dialog() { # the dialog's window, once shown
  sleep 1
  click 35 28
  folder_dialog_shown 5 || { click 35 28; folder_dialog_shown 10; }
}
run_dialog_routes() {
  local route dialog
  for route in click ctrl_up new_folder look_in typed_name; do
    open_folder=$mnt
    [ "$route" = click ] || open_folder=$mnt/DCIM
    slow_card_options= # New Folder is offered on a card that takes writes
    [ "$route" != new_folder ] || slow_card_options=--writable
    begin_run "$card" "$route"
    open_folder= slow_card_options=
    if ! dialog=$(open_folder_dialog); then
      put "$route, card stopped 4 s: longest UI-thread stall (ms)" "no folder dialog"
      end_run
      continue
    fi
    sleep 1
    if [ "$route" = look_in ]; then
      mkdir -p "$work/home/local"
      xdotool type --delay 20 "$work/home/local"
      xdotool key Return
      sleep 2
      dialog=$(open_folder_dialog) || true
      sleep 1
    fi
    stop_card
    sleep 0.5
    stall_begin
    case "$route" in
      click) xdotool mousemove --window "$dialog" 150 67 click 1 ;;
      ctrl_up) xdotool key ctrl+Up ;;
      new_folder) xdotool mousemove --window "$dialog" 540 22 click 1 ;;
      look_in) xdotool mousemove --window "$dialog" 250 22 click 1 ;;
      typed_name) xdotool type --delay 50 drive && xdotool key Return ;;
    esac
    sleep 3.5
    kill -USR2 "$card_pid"
    sleep 2.5
    shot "$name"
    stall_end
    put "$route, card stopped 4 s: longest UI-thread stall (ms)" "$stall_longest"
    end_run
  done
}

run_next_pair() {
  begin_run "$card"
  local label="next pair: both first pictures after (ms)"
  if ! play_first_card_pair 20; then
    put "$label" "the first pair did not play"
    end_run
    return
  fi
  local warm n first front=() rear=() times=()
  sleep 2
  focus_window
  warm=$(now_ms)
  xdotool key Next
  keys=()
  for n in 1 2 3 4 5; do
    sleep 5
    focus_window
    keys+=("$(now_ms)")
    xdotool key Next
  done
  sleep 3
  watch_halt
  put "next pair: then Close while playing (ms)" "$(close_ms 10)"
  skip_frames_before "$warm"
  first=$watch_cursor
  skip_frames_before $((warm + 1500))
  n=$((watch_cursor - 1))
  skip_frames_before "${keys[0]}"
  mapfile -t front < <(first_picture_times "$front_view" "$first" "$n")
  mapfile -t rear < <(first_picture_times "$rear_view" "$first" "$n")
  for n in 0 1 2 3 4; do
    if [ "${front[n]:--}" = - ] || [ "${rear[n]:--}" = - ]; then
      times+=("-")
    else
      times+=("$((front[n] > rear[n] ? front[n] : rear[n]))")
    fi
  done
  put "$label" "median $(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p) of ${times[*]} (front ${front[*]}; rear ${rear[*]})"
  end_run
}

run_page_bytes() {
  begin_run "$card"
  local label="10 PageDowns 1 s apart: the card's bytes a pair (MB)" from n
  if ! play_first_card_pair 5; then
    put "$label" "the first pair did not play"
    end_run
    return
  fi
  sleep 2
  focus_window
  from=$(card_bytes)
  for n in $(seq 10); do
    xdotool key Next
    sleep 1
  done
  put "$label" "$(awk -v b=$(($(card_bytes) - from)) 'BEGIN { printf "%.2f", b / 10 / 1e6 }')"
  end_run
}

# end_stopped and page_stopped: a pair of a frame-numbered card, the card stopped for
# stopped_seconds, then the next pair's first pictures after the card answers. The next pair's
# pictures are told by their numbers: lower, in each view, than the last the first pair showed
# before the stop (it plays on, never back). Whether the notice still shows over them is told by
# the notice's band against the frame of the same picture among the first pair's opening ones
# (every sample recording begins with the same pictures).
stopped_seconds=10 pair_from=
# Plays the first pair of the numbered card, its views recorded at 20 frames a second, and keeps
# the frames of its first 3 s in $work/opening, one for each front picture number: <number>.ppm.
play_numbered_pair() {
  play_first_card_pair 20 || return 1
  pair_from=$((played_from + found_ms))
  sleep 3
  rm -rf "$work/opening"
  mkdir -p "$work/opening"
  skip_frames_before "$pair_from"
  local i=$watch_cursor path paths=() number
  while whole "$i"; do
    frame path "$i"
    paths+=("$path")
    i=$((i + 1))
  done
  [ ${#paths[@]} -gt 0 ] || return 0
  while read -r number path; do
    [ "$number" = - ] || [ -e "$work/opening/$number.ppm" ] || cp "$path" "$work/opening/$number.ppm"
  done < <(paste -d' ' <(bench/frame_number.sh --list "$(picture_in "$front_view" 1920 1080)" "${paths[@]}") <(printf '%s\n' "${paths[@]}"))
}
# From the numbers of picture_numbers: when both views showed the next pair's pictures, from
# $3 (the answer, ms since the epoch), and the line of the frame where the later view did: "ms
# line", or "never" when one view did not within the frames. The first pair's last picture of
# each view before $2 (the stop) tells its pictures from the next pair's.
next_pair_from() { # numbers file, the stop, the answer
  awk -v stop="$2" -v answer="$3" '
    $1 == "-" { next }
    $1 < stop { if ($2 != "-") front = $2; if ($3 != "-") rear = $3; next }
    front_t == "" && $2 != "-" && front != "" && $2 < front { front_t = $1; front_line = NR }
    rear_t == "" && $3 != "-" && rear != "" && $3 < rear { rear_t = $1; rear_line = NR }
    END {
      if (front_t == "" || rear_t == "") print "never"
      else if (front_t > rear_t) print front_t - answer, front_line
      else print rear_t - answer, rear_line
    }' "$1"
}
# Whether the notice shows over the front's picture in the frames from line $3 of the numbers
# on, for 1 s: the first whose front picture is among the opening's is compared with it.
notice_over_picture() { # numbers file, its first frame, line
  local line number path
  while read -r line number; do
    [ -e "$work/opening/$number.ppm" ] || continue
    frame path $(($2 + line - 1))
    if band_differs "$path" "$work/opening/$number.ppm"; then echo "shown (picture $number)"; else echo "gone (picture $number)"; fi
    cp "$path" "$work/found.ppm"
    return
  done < <(awk -v from="$3" 'NR == from { until = $1 + 1000 } NR >= from && $1 != "-" && $1 <= until && $2 != "-" { print NR, $2 }' "$1")
  echo "not known (no opening picture alike in the 1 s after)"
}
# The card stopped at stopped_at answers stopped_seconds later; the views are recorded for 15 s
# more and the program ended. Then, from the frames from 2 s before the stop on: when both
# views showed the next pair's first pictures, and whether the notice was gone then. numbers
# is the numbers' file, answered when the card answered (ms since the epoch).
numbers= answered=
answer_then_next_pair() { # label
  local first answered_at shown
  sleep_until $((stopped_at + stopped_seconds * 1000))
  kill -USR2 "$card_pid"
  answered_at=$(now_ms)
  answered=$answered_at
  sleep_until $((answered_at + 15000))
  shot "$name"
  watch_halt
  bar_stop
  end_program # its playing would slow the reading of the frames
  skip_frames_before $((stopped_at - 2000))
  first=$watch_cursor
  numbers=$out/$name-numbers.txt
  picture_numbers "$first" >"$numbers"
  shown=$(next_pair_from "$numbers" "$stopped_at" "$answered_at")
  if [ "$shown" = never ]; then
    put "$1: both views show the next pair's first pictures after the answer (ms; goal 1000)" "never in 15 s"
    local path
    newest_frame "$first"
    frame path "$newest"
    if front_shown "$path"; then
      put "$1: then the notice" "not known (a picture 15 s after the answer)"
    elif notice_shown "$path"; then
      put "$1: then the notice" "still shown 15 s after the answer"
    else
      put "$1: then the notice" "not shown 15 s after the answer"
    fi
    return
  fi
  put "$1: both views show the next pair's first pictures after the answer (ms; goal 1000)" "${shown% *}"
  put "$1: then the notice" "$(notice_over_picture "$numbers" "$first" "${shown#* }")"
}
# Whether the position bar fell to 0 (8 px or less: its thumb's edge; from over 20) after $2 (the
# stop) while a view still showed the first pair's pictures (its number not lower than the last
# before $2), and when, from $3 (the answer).
bar_fell_over_old() { # numbers file, the stop, the answer
  [ -s "${bar_file:-}.log" ] || { echo "not recorded"; return; }
  bar_timed | awk -v numbers="$1" -v stop="$2" -v answer="$3" '
    BEGIN {
      while ((getline line < numbers) > 0) {
        split(line, f, " ")
        if (f[1] == "-") continue
        if (f[1] < stop) { if (f[2] != "-") front = f[2]; if (f[3] != "-") rear = f[3]; continue }
        n++; t[n] = f[1]; fr[n] = f[2]; re[n] = f[3]
      }
    }
    NF != 2 { next }
    $1 < stop { if ($2 > 20) filled = 1; next }
    filled && $2 <= 8 {
      shown = 0
      for (i = 1; i <= n && t[i] <= $1; i++) shown = i
      old = shown && ((fr[shown] != "-" && fr[shown] >= front) || (re[shown] != "-" && re[shown] >= rear))
      when = sprintf("%d ms after the stop (%d ms from the answer)", $1 - stop, $1 - answer)
      if (old) printf "yes, %s, over the pictures %s / %s\n", when, fr[shown], re[shown]
      else if (shown && fr[shown] == "-" && re[shown] == "-") printf "no: at 0 %s, over dark views\n", when
      else printf "no: at 0 %s, over the next pair (%s / %s)\n", when, fr[shown], re[shown]
      found = 1
      exit
    }
    END { if (!found) print "never at 0" }'
}
# Stops the card when the front is to show picture $1: reckoned from the picture of the newest
# frame recorded and when it was taken (30 pictures a second), as reading the frames as they
# come lags behind them on a busy machine. stopped_at is when (ms since the epoch).
stop_card_at_picture() { # picture number
  local path number frame_t
  newest_frame "$watch_cursor"
  frame path "$newest"
  frame_ms "$newest"
  number=$(bench/frame_number.sh "$path" "$(picture_in "$front_view" 1920 1080)")
  if [ "$number" != - ] && [ -n "$frame_t" ]; then sleep_until $((frame_t + ($1 - number) * 1000 / 30)); fi
  stop_card
  stopped_at=$(now_ms)
}

run_end_stopped() {
  begin_run "$numbered_card"
  local label="pair's end on a stopped card" answered=
  bar_file=
  if ! play_numbered_pair; then
    put "$label: both views show the next pair's first pictures after the answer (ms; goal 1000)" "the first pair did not play"
    end_run
    return
  fi
  # The frames of the minute between are not looked at.
  watch_stop
  sleep_until $((pair_from + 50000))
  bar_start || true
  watch_start 20 || true
  sleep 1
  stop_card_at_picture 1710 # 3 s before the end (60 s of 30 pictures)
  answer_then_next_pair "$label"
  put "$label: stopped at the front's picture (of 1800)" "$(awk -v stop="$stopped_at" '$1 != "-" && $1 < stop && $2 != "-" { n = $2 } END { print n }' "$numbers")"
  [ -z "$answered" ] || put "$label: position bar at 0 while the first pair's pictures stood" "$(bar_fell_over_old "$numbers" "$stopped_at" "$answered")"
  [ -z "$bar_file" ] || bar_timed >"$out/$name-bar.txt"
  end_run
}

run_page_stopped() {
  begin_run "$numbered_card" "one_key"
  local label="PageDown on a stopped card"
  if ! play_numbered_pair; then
    put "$label: both views show the next pair's first pictures after the answer (ms; goal 1000)" "the first pair did not play"
    end_run
  else
    sleep_until $((pair_from + 5000))
    stop_card
    stopped_at=$(now_ms)
    sleep 2
    focus_window
    xdotool key Next
    answer_then_next_pair "$label"
    end_run
  fi
  # 40 PageDowns on the card of 12 pairs.
  begin_run "$card" "burst"
  label="40 PageDowns 100 ms apart on a stopped card"
  local threads_before
  if ! play_first_card_pair 4; then
    put "$label: threads before the stop -> before the answer" "the first pair did not play"
    end_run
    return
  fi
  watch_stop
  sleep 3
  threads_before=$(threads)
  stop_card
  stopped_at=$(now_ms)
  sleep "$burst_after"
  focus_window
  xdotool key --delay 100 $(printf 'Next %.0s' $(seq 40))
  sleep_until $((stopped_at + stopped_seconds * 1000 - 200))
  put "$label: threads before the stop -> before the answer" "$threads_before -> $(threads)"
  put "$label: threads waiting on the card before the answer" "$(card_threads)"
  kill -USR2 "$card_pid"
  sleep 10
  put "$label: threads 10 s after the answer" "$(threads) ($(card_threads) waiting on the card)"
  shot "$name"
  end_run
}

# A step of a run that fails does not end the others: each run ends what it started.
for model in ${models//,/ }; do
  card=$(sample_card "$model" 12)
  case ",$only," in *,stall_frames,* | *,slow_play,* | *,end_stopped,* | *,page_stopped,*) numbered_card=$(sample_card "$model" 2 --frame-numbers) ;; esac
  for stop_mode in ${stop_modes//,/ }; do
    for run in ${only//,/ }; do
      case "$run" in
        stop_playing | stderr)
          "run_$run" "$card" "with sound" || true
          "run_$run" "$(sample_card "$model" 12 --no-sound)" "no sound" || true
          ;;
        footage)
          for kind in still black corner one_a_second; do run_footage "$kind" || true; done
          ;;
        copy_stall | stall_space | stall_frames)
          for stall in ${stall_seconds//,/ }; do "run_$run" "$stall" || true; done
          ;;
        slow_play)
          for rate in ${slow_rates//,/ }; do run_slow_play "$rate" || true; done
          ;;
        *) "run_$run" || true ;;
      esac
    done
  done
done

printf 'one-minute pairs on a %s ms + 25 MB/s card (%s); stop mode reads: a card in a reader, all: a frozen mount\n' \
  "$(card_ms)" "$(git rev-parse --short HEAD 2>/dev/null || echo '?')"
for label in "${labels[@]}"; do
  printf '  %s\n' "$label"
  for model in ${models//,/ }; do
    for stop_mode in ${stop_modes//,/ }; do
      printf '    %-6s %-6s %s\n' "$model" "$stop_mode" "${figure["$model $stop_mode|$label"]:-not measured}"
    done
  done
done
echo "screenshots and stderr logs: $out"

# What the drivers of the real program on a card model share (real_card_run.sh,
# silent_card_run.sh; sourced, not run): the build's programs, sample cards, an Xvfb display,
# the card mount, the program and its window, and the end of all of them however the driver
# ends. The driver sets build, out, cards (where sample cards are kept between runs) and
# display (empty: the first free one), then calls real_card_start.

# Takes an option every driver knows, with its value; false for any other.
real_card_option() { # option value
  case "$1" in
    --build) build=$2 ;;
    --out) out=$2 ;;
    --cards) cards=$2 ;;
    --display) display=$2 ;;
    *) return 1 ;;
  esac
}

# Stops the driver when $only names a run that is none of $runs (comma-separated lists).
real_card_check_runs() { # driver name
  local run
  for run in ${only//,/ }; do
    case ",$runs," in *",$run,"*) ;; *) echo "$1: no run $run" >&2; exit 2 ;; esac
  done
}

real_card_start() { # driver name, tools it needs besides the common ones...
  driver=$1
  shift
  cd "$(dirname "${BASH_SOURCE[0]}")/.."
  local programs=$PWD/$build # the build's folder, from the checkout's root or absolute
  case "$build" in /*) programs=$build ;; esac
  tavo=$programs/app/tavo
  slow_card_fs=$programs/bench/slow_card_fs
  samplecard=$programs/tools/tavo_samplecard
  local tool
  for tool in Xvfb xdotool xwininfo import convert fusermount3 "$@" "$tavo" "$slow_card_fs" "$samplecard"; do
    command -v "$tool" >/dev/null || { echo "$driver: $tool is missing" >&2; exit 1; }
  done
  mkdir -p "$out" "$cards"
  work=$(mktemp -d "${TMPDIR:-/tmp}/$driver.XXXXXX")
  mnt=$work/card
  trap real_card_finish EXIT
  trap 'exit 130' INT TERM HUP
  start_display
}

# --- what a run starts, ended however the driver ends ------------------------------------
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
# Drivers add what else they start (a screen recorder) by defining end_extras.
end_extras() { :; }
real_card_finish() {
  set +e # everything is ended, whatever fails on the way
  end_extras
  end_program
  unmount_card
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}

start_display() {
  if [ -n "$display" ]; then
    Xvfb "$display" -nolisten tcp -screen 0 1280x800x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    for _ in $(seq 100); do
      kill -0 "$xvfb_pid" 2>/dev/null || break # the display is taken
      xdpyinfo >/dev/null 2>&1 && return
      sleep 0.1
    done
    echo "$driver: Xvfb did not start on $display (is it taken?)" >&2
    exit 1
  fi
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -nolisten tcp -screen 0 1280x800x24 >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 10 -u "$display_fd" display_number || { echo "$driver: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$display_number
}

# --- the card ----------------------------------------------------------------------------
# A sample card of one-minute recordings, made once and kept in $cards: its folder.
sample_card() { # model pairs [--no-sound | --frame-numbers]
  local folder=$cards/tavo-real-card-$1-${2}x60s${3:+-${3#--}}
  if [ ! -d "$folder/DCIM" ]; then
    echo "making $folder ..." >&2
    rm -rf "$folder.partial"
    "$samplecard" --model "$1" --count "$2" --seconds 60 ${3:+"$3"} "$folder.partial" >/dev/null
    mv "$folder.partial" "$folder"
  fi
  echo "$folder"
}

# stop_mode: what a stopped card holds (slow_card_fs --stop-mode): its reads, or every request;
# card_mb_per_s: the card's transfer rate; slow_card_options: more options of slow_card_fs
# (--writable).
stop_mode=reads card_mb_per_s=25 slow_card_options=
mount_card() { # request time in microseconds, the folder the card holds
  mkdir -p "$mnt"
  "$slow_card_fs" --delay-us "$1" --mb-per-s "$card_mb_per_s" --stop-mode "$stop_mode" $slow_card_options "$2" "$mnt" &
  card_pid=$!
  for _ in $(seq 100); do [ -e "$mnt/.slowcard" ] && break; sleep 0.05; done
  # Read through a file kept open: no look-up, which would wait while the card hangs.
  exec {stats_fd}<"$mnt/.slowcard"
}
card_bytes() { sed -n 's/.*bytes \([0-9]*\).*/\1/p' "/proc/$$/fd/$stats_fd"; }
stop_card() { kill -USR1 "$card_pid"; }

# --- the program -------------------------------------------------------------------------
# Its stderr goes to $stderr_file (appended); the Open dialog starts in the card's DCIM folder,
# or in $open_folder when a driver names another way to it. tavo_env: the program's environment
# besides its folders and display (by default GStreamer plays its sound into nothing; empty: the
# program chooses its sound output itself, as in ordinary use).
stderr_file= open_folder= tavo_env=(GST_AUDIOSINK=fakesink)
start_tavo() { # [command to run it under...]
  rm -rf "$work/home" "$work/config" "$work/runtime"
  mkdir -p "$work/home" "$work/config/Tavo" "$work/runtime"
  chmod 700 "$work/runtime"
  printf '[TAVOX]\r\nmodel=%s\r\nlanguage=english\r\nopenfolder=%s\r\n' "$model" "${open_folder:-$mnt/DCIM}" >"$work/config/Tavo/tavo.ini"
  env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" "${tavo_env[@]}" "$@" "$tavo" >"$work/stdout" 2>>"${stderr_file:-$out/tavo-stderr.txt}" &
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
  local candidate
  for candidate in $(xdotool search --onlyvisible --pid "$tavo_pid" 2>/dev/null || true); do
    eval "$(xdotool getwindowgeometry --shell "$candidate" 2>/dev/null || echo WIDTH=0)"
    if [ "$WIDTH" -ge 1000 ]; then window=$candidate; left=$X; top=$Y; fi
  done
  [ -n "$window" ]
}
wait_window() {
  for _ in $(seq 300); do find_window && return 0; sleep 0.1; done
  echo "$driver: no main window" >&2
  return 1
}
windows_now() { xdotool search --onlyvisible --pid "$tavo_pid" 2>/dev/null | sort || true; }
names_of() { local id; for id in "$@"; do printf '"%s" ' "$(xdotool getwindowname "$id" 2>/dev/null)"; done; }
# Waits ($2 seconds, 30 by default) until the program shows a window not in $1 or hides one:
# new_windows, what it showed (empty when it only hid one).
new_windows=
await_windows() { # windows before [seconds]
  local until=$(($(now_ms) + ${2:-30} * 1000)) now_shown
  while [ "$(now_ms)" -lt "$until" ]; do
    now_shown=$(windows_now)
    if [ "$now_shown" != "$1" ]; then
      new_windows=$(comm -13 <(echo "$1") <(echo "$now_shown") | tr '\n' ' ')
      return 0
    fi
    sleep 0.05
  done
  new_windows=
  return 1
}
# The middle of a button of the skin's top row; the older family (K240) has Print before them.
button_xy() { # snapshot | configuration | clock
  case "$model:$1" in
    K240:snapshot) echo "143 28" ;; K240:configuration) echo "198 28" ;; K240:clock) echo "252 28" ;;
    *:snapshot) echo "90 28" ;; *:configuration) echo "143 28" ;; *:clock) echo "198 28" ;;
  esac
}
click() { find_window && xdotool mousemove --window "$window" "$1" "$2" click 1; }
double_click() { find_window && xdotool mousemove --window "$window" "$1" "$2" click --repeat 2 --delay 80 1; }
focus_window() { find_window && xdotool windowfocus --sync "$window" 2>/dev/null || true; }
now_ms() { local us=${EPOCHREALTIME/[.,]/}; echo $((us / 1000)); }
rss_mib() { awk '/VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$tavo_pid/status" 2>/dev/null || echo -; }
threads() { awk '/^Threads/ { print $2 }' "/proc/$tavo_pid/status" 2>/dev/null || echo -; }
shot() { import -window root "$out/$1.png" 2>/dev/null || true; }

# The folder dialog's window, once mapped (within $1 seconds).
folder_dialog_shown() { # seconds
  local until=$(($(now_ms) + $1 * 1000))
  while :; do
    xdotool search --onlyvisible --name '^Find Directory$' 2>/dev/null | head -1 | grep . && return 0
    [ "$(now_ms)" -lt "$until" ] || return 1
    sleep 0.05
  done
}

# Open (7, 5, 56 x 47) shows the folder dialog in the card's DCIM folder, taken with Return; the
# first row of the list (680, 85, 322 x 298; rows 18 high) is double-clicked to play the first
# pair. A first click lost while the window was still settling is made again.
open_card_folder() { # name of the dialog's screenshot
  wait_window
  sleep 1
  click 35 28
  folder_dialog_shown 5 >/dev/null || { click 35 28; folder_dialog_shown 10 >/dev/null; } || echo "$driver: no folder dialog" >&2
  sleep 0.5
  shot "$1-open-dialog"
  xdotool key Return
  sleep 1.5
}
list_row_y() { echo $((112 + 18 * ($1 - 1))); } # the middle of a row of the list, from 1
open_first_pair() { # name of the dialog's screenshot
  open_card_folder "$1"
  double_click 760 "$(list_row_y 1)"
}

# The program's threads waiting on the card (in a FUSE request, or behind one on a folder's lock),
# with the system call each waits in: "N (call count, ...)".
card_threads() {
  local task wchan call n=0
  local -A calls=()
  for task in /proc/"$tavo_pid"/task/*; do
    wchan=$(cat "$task/wchan" 2>/dev/null || true)
    call=$(cut -d' ' -f1 "$task/syscall" 2>/dev/null || echo '?')
    case "$call" in
      0) call=read ;; 17) call=pread ;; 19 | 295) call=readv ;; 2 | 257 | 437) call=open ;; 4 | 5 | 6 | 262 | 332) call=stat ;;
      78 | 217) call=getdents ;; 137 | 138) call=statfs ;; 21 | 269 | 439) call=access ;; 89 | 267) call=readlink ;;
      -1) call=fault ;; running) continue ;;
    esac
    case "$wchan" in
      *fuse* | request_wait_answer) ;;
      *rwsem*) case "$call" in stat | open | getdents | access | readlink | statfs) ;; *) continue ;; esac ;;
      *) continue ;;
    esac
    n=$((n + 1))
    calls[$call]=$((${calls[$call]:-0} + 1))
  done
  local list=
  for call in "${!calls[@]}"; do list="$list${list:+, }$call ${calls[$call]}"; done
  echo "$n${list:+ ($list)}"
}
# The program's open file descriptors, and those on the card: "N (M on the card)".
open_fds() {
  local fd n=0 on_card=0
  for fd in /proc/"$tavo_pid"/fd/*; do
    n=$((n + 1))
    case "$(readlink "$fd" 2>/dev/null)" in "$mnt"/*) on_card=$((on_card + 1)) ;; esac
  done
  echo "$n ($on_card on the card)"
}

# Milliseconds until the process is gone, or "over N s" when it is still there after N
# seconds. Also when the window went from the screen, and when the program itself had ended:
# its main thread gone (a zombie leader) while threads still wait in the kernel for a card
# request the card server has taken, which no signal can end until the card answers.
process_end_ms() { # seconds to wait, start in ms
  local start=$2 hidden= ended= elapsed=0
  while [ "$elapsed" -lt $(($1 * 1000)) ]; do # by the clock: on a loaded machine a round takes long
    elapsed=$(($(now_ms) - start))
    kill -0 "$tavo_pid" 2>/dev/null || { echo "$elapsed (window hidden after ${hidden:-?} ms)"; return; }
    if [ -z "$hidden" ] && ! xwininfo -id "$window" 2>/dev/null | grep -q IsViewable; then hidden=$elapsed; fi
    if [ -z "$ended" ] && grep -q '^State:.*Z' "/proc/$tavo_pid/status" 2>/dev/null; then ended=$elapsed; fi
    sleep 0.02
  done
  echo "over $1 s (window hidden after ${hidden:-never} ms, program ended after ${ended:-never} ms, threads waiting on the card: $(card_threads))"
}
# Close (969, 5, 35 x 33), then as process_end_ms.
close_ms() { # seconds to wait
  local start
  start=$(now_ms)
  click 986 21 || true
  process_end_ms "$1" "$start"
}

# The UI thread's longest stay out of its event loop's wait (poll), in ms, sampled every 10 ms
# until the file $1 exists. A wait on a card call within its limit handles the window's other
# events in turns (CardTimeLimits::kWindowTurn): a thread found in such a wait (futex) that woke
# since the last sample is taken for one in its event loop; one that stayed asleep is held.
ui_stall_ms() {
  local longest=0 since= now call switches woke last_switches=
  while [ ! -e "$1" ] && kill -0 "$tavo_pid" 2>/dev/null; do
    call=$(cut -d' ' -f1 "/proc/$tavo_pid/task/$tavo_pid/syscall" 2>/dev/null || echo 7)
    switches=$(awk '/ctxt_switches/ { n += $2 } END { print n + 0 }' "/proc/$tavo_pid/task/$tavo_pid/status" 2>/dev/null || echo 0)
    woke=no
    if [ "$call" = 202 ] && [ -n "$last_switches" ] && [ "$switches" != "$last_switches" ]; then woke=yes; fi
    last_switches=$switches
    now=$(now_ms)
    if [ "$call" = 7 ] || [ "$call" = 271 ] || [ "$woke" = yes ]; then # poll, ppoll, a wait that turns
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
# The same in the background, from stall_begin to stall_end, which sets stall_longest.
stall_pid= stall_longest=
stall_begin() {
  rm -f "$work/stalls.done"
  ui_stall_ms "$work/stalls.done" >"$work/stall" &
  stall_pid=$!
}
stall_end() {
  touch "$work/stalls.done"
  wait "$stall_pid" 2>/dev/null || true
  stall_longest=$(cat "$work/stall")
}

declare -A figure
report() { figure[$1]=$2; }

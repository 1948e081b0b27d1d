#!/usr/bin/env bash
# The real program, started as a user starts it (nothing in its environment but a virtual
# display and its own home; as root when the tests run as root), opens its INFORMATION tab:
# it must stay alive and show the map page with the Leaflet library and its marker (drawn
# from files the page loads through the program's own scheme, whether or not map tiles
# arrive), and end with Close's exit code when its Close button is clicked.
#   information_tab.sh <path of tavo>
set -euo pipefail

if [ "${1:-}" != --on-display ]; then
  for tool in xvfb-run xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "information_tab: $tool is missing (tools/setup-debian.sh)" >&2; exit 1; }
  done
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --on-display "$@"
fi
tavo=$2

work=$(mktemp -d)
pid=
finish() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; fi
  rm -rf "$work"
}
trap finish EXIT
mkdir -p "$work/home" "$work/config/Tavo" "$work/runtime"
chmod 700 "$work/runtime"
# A stored model and language, so Select Model does not ask.
printf '[TAVOX]\r\nmodel=K250\r\nlanguage=english\r\n' >"$work/config/Tavo/tavo.ini"

fail() {
  echo "information_tab: $*" >&2
  echo "--- stderr of tavo:" >&2
  cat "$work/stderr" >&2 || true
  exit 1
}

env -i PATH="$PATH" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" HOME="$work/home" \
  XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  "$tavo" >"$work/stdout" 2>"$work/stderr" &
pid=$!

# The main window: the program's visible top-level window of its full size. Looked up again
# for every use: the web view makes Qt give the window a new native window.
window=
find_window() {
  window=
  for candidate in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
    eval "$(xdotool getwindowgeometry --shell "$candidate" 2>/dev/null || echo WIDTH=0)"
    if [ "$WIDTH" -ge 1000 ]; then window=$candidate; left=$X; top=$Y; fi
  done
  [ -n "$window" ]
}
click() { # x y in the window
  find_window && xdotool mousemove --window "$window" "$1" "$2" click 1
}
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || fail "tavo ended before its window showed"
  find_window && break
  sleep 0.1
done
[ -n "$window" ] || fail "no main window"

# Pixels of the marker's blue where Leaflet puts the marker, at the centre of the map panel
# (680, 85, 326 x 236 in the window): only a page that loaded Leaflet, its stylesheet and its
# images draws them, tiles or not. The whole screen is taken: a window of the web view
# cannot be read on its own.
marker_pixels() {
  if ! find_window || ! timeout 10 import -window root "$work/shot.png" 2>/dev/null; then
    echo 0
    return
  fi
  convert "$work/shot.png" -crop "60x60+$((left + 680 + 133))+$((top + 85 + 68))" +repage \
    -fx '(b - r > 0.4 && b > 0.5) ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:
}

# Information at (841, 54, 167 x 29); clicked again while the map does not show, in case the
# first click came before the window took input.
shown=
for _ in $(seq 6); do
  click 924 68 || true
  for _ in $(seq 8); do
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "tavo died when the INFORMATION tab opened"
    if [ "$(marker_pixels)" -ge 100 ]; then shown=yes; break 2; fi
  done
done
if [ -z "$shown" ]; then
  cp "$work/shot.png" /tmp/information_tab_failed.png 2>/dev/null || true
  fail "the map page did not show its marker (last screen: /tmp/information_tab_failed.png)"
fi

# Root gets the sandbox note on stderr, nobody else does.
if [ "$(id -u)" -eq 0 ]; then
  grep -q "without its sandbox" "$work/stderr" || fail "no note about the sandbox as root"
else
  ! grep -q "without its sandbox" "$work/stderr" || fail "a sandbox note without root"
fi

# Close (969, 5, 35 x 33) ends the program with 1.
click 986 21 || fail "no main window to close"
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 1 ] || fail "Close ended tavo with $status, not 1"
echo "information_tab: map shown, closed with 1"

#!/usr/bin/env bash
# Writes every tab of the Device Settings dialog in Korean and Chinese (and English) into
# docs/tabs/, from the real dialog under Xvfb, for looking at cut or misplaced texts:
#   docs/tabs/settings-<model>-<language>-<tab>.png
# The Information tab, which needs a card with a log, is written by route_log_page_demo
# (docs/settings-route-log*.png). Needs a release build (tools/build.sh release).
set -euo pipefail
cd "$(dirname "$0")/.."
demo=build/release/tests/demo/settings_dialog_demo
out=docs/tabs
mkdir -p "$out"
languages=(ko en zh)
shoot() { # model obd language-index tab name
  xvfb-run -a -s "-screen 0 1280x1024x24" "$demo" --model "$1" --obd "$2" --language "$3" --tab "$4" \
    --save "$out/settings-$5-${languages[$3]}-$4.png" > /dev/null
}
for language in 0 1 2; do
  for model in 2 13; do
    for tab in video basic gps additional motion adas audio; do
      [ "$model" = 2 ] && [ "$tab" = adas ] && continue # the older family has no ADAS tab
      shoot "$model" 0 "$language" "$tab" "model$model"
    done
    shoot "$model" 1 "$language" gps "model$model-obd"
  done
done
echo "written to $out"

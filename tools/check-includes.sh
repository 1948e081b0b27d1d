#!/usr/bin/env bash
# Keeps the folders' dependencies pointing one way: a source may include from its own folder
# and from the folders below it in this table, never from one above. Prints every include that
# points up (or climbs out of its folder with "../") and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder: the folders its sources may include from (besides itself)
declare -A allowed=(
  [platform]=""
  [playback]="platform"
  [card]="platform"
  [app]="platform card"
  [dialogs]="platform card app"
  [player]="platform playback card app dialogs"
  [settings]="platform playback card app dialogs player"
  [main]="platform playback card app dialogs player settings"
  [res]=""
  [tools]="platform"
)

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file line text; do
    # Matched in bash rather than by a program per line: this loop sees every include.
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]*)\" ]] || continue
    target=${BASH_REMATCH[1]}
    case "$target" in
      ../*) ;;                                   # climbs out of the folder: never allowed
      */*) top=${target%%/*}
           [ -d "$top" ] || continue             # a sub-folder of the including file's own
           [ "$top" = "$folder" ] && continue
           [[ " ${allowed[$folder]} " == *" $top "* ]] && continue ;;
      *) continue ;;
    esac
    echo "$file:$line: $folder/ may not include \"$target\" (allowed: $folder ${allowed[$folder]})"
    status=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' "$folder" || true)
done
exit $status

#!/usr/bin/env bash
# Fails when a layer uses one it may not: each folder of the program may include only the
# folders its row below names (the folder map in the README says the same). Includes are
# read in every form: "skin/draw.h", <skin/draw.h>, "../skin/draw.h".
set -euo pipefail
cd "$(dirname "$0")/.."

# layer: the layers it may use
table="
framework:
asiohost:
skin: framework
device: asiohost
resources:
app: framework asiohost skin device resources
mixer: framework asiohost skin device app resources
"

declare -A uses
layers=()
while IFS=: read -r layer allowed; do
  [ -n "$layer" ] || continue
  layers+=("$layer")
  uses[$layer]=" $allowed "
done <<<"$table"

bad=""
for layer in "${layers[@]}"; do
  [ -d "$layer" ] || { bad+="$layer: no such folder (the table above is out of date)"$'\n'; continue; }
  while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    target="$(sed -E 's/^[^"<]*["<]([^">]+)[">].*/\1/' <<<"${rest#*:}")"
    # Relative to the including file's folder, then to the root.
    path="$(realpath -m --relative-to=. "$(dirname "$file")/$target")"
    [ -e "$path" ] || path="$target"
    used="${path%%/*}"
    [ "$used" != "$path" ] || continue  # a system header, or one of the same folder
    [ "$used" != "$layer" ] || continue
    case " ${layers[*]} " in *" $used "*) ;; *) continue ;; esac
    case "${uses[$layer]}" in
      *" $used "*) ;;
      *) bad+="$file:$line: $layer/ may not use $used/ ($target)"$'\n' ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$layer" || true)
done

if [ -n "$bad" ]; then
  echo "check-layers.sh: a layer uses one it may not:" >&2
  printf '%s' "$bad" >&2
  exit 1
fi
echo "check-layers.sh: every layer uses only those it may"

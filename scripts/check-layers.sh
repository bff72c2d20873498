#!/usr/bin/env bash
# Checks that every include runs down the layers of layers.txt: a file of a layer folder
# includes headers of its own folder or of folders listed below it, or is one of the
# listed exceptions. Also fails on a source folder that is in no layer and not outside
# them (tests, bench, tools), and on a listed exception that no longer occurs.
# Usage: check-layers.sh [ROOT]   (default: the repository this script is in)
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
list=$root/layers.txt
[[ -f $list ]] || { echo "check-layers: no $list" >&2; exit 1; }

declare -A rank=() allowed=() used=()
layers=()
while read -r word a b _; do
  case $word in
    layer) rank[$a]=${#layers[@]}; layers+=("$a") ;;
    allow) allowed["$a $b"]=1 ;;
    '' | '#'*) ;;
    *) echo "check-layers: $list: unknown line \"$word $a $b\"" >&2; exit 1 ;;
  esac
done <"$list"
((${#layers[@]} > 0)) || { echo "check-layers: no layer in $list" >&2; exit 1; }

status=0
outside=" tests bench tools "
# Every top-level folder holding C or C++ sources is a layer or stands outside them.
while IFS= read -r folder; do
  [[ -n ${rank[$folder]+x} || $outside == *" $folder "* ]] && continue
  echo "check-layers: $folder/ holds sources but is in no layer of layers.txt" >&2
  status=1
done < <(cd "$root" && find . -mindepth 2 -maxdepth 2 -path './build*' -prune -o -path './.git' -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | cut -d/ -f2 | sort -u)

count=0
for layer in "${layers[@]}"; do
  [[ -d $root/$layer ]] || { echo "check-layers: layer $layer/ does not exist" >&2; status=1; continue; }
  while IFS= read -r file; do
    count=$((count + 1))
    while IFS=: read -r line header; do
      target=${header%%/*}
      [[ -n ${rank[$target]+x} ]] || continue  # a folder outside the layers: not ours to judge
      (( rank[$target] >= rank[$layer] )) && continue
      if [[ -n ${allowed["$file $header"]+x} ]]; then used["$file $header"]=1; continue; fi
      echo "$file:$line: includes $header, from $target/, a layer above $layer/ (layers.txt)" >&2
      status=1
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$root/$file" |
      sed -E 's|^([0-9]+):[^"]*"([^"]+)".*|\1:\2|' || true)
  done < <(cd "$root" && find "$layer" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
done

for exception in "${!allowed[@]}"; do
  [[ -n ${used[$exception]+x} ]] && continue
  echo "check-layers: the exception \"$exception\" in layers.txt no longer occurs: remove it" >&2
  status=1
done

if ((status == 0)); then
  echo "check-layers: $count files in ${#layers[@]} layers (${layers[*]}), every include runs down" \
    "or is one of the ${#allowed[@]} listed exceptions"
fi
exit $status

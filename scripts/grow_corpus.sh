#!/usr/bin/env bash
# Grows the kept corpus of the fuzz targets: each target fuzzes for a while from its kept corpus (tests/fuzz/corpus/
# TARGET) into a scratch folder, with its dictionary when it has one, then the two are merged back into the kept
# corpus with libFuzzer's -merge=1, which keeps only the inputs that add coverage. Run it on a developer's machine,
# never in CI; commit the corpus it leaves. The fuzzers run at the lowest priority, so other work goes first.
#
#   grow_corpus.sh [-s SECONDS] [TARGET...]   every target when none is named; 3600 s each by default
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/.." && pwd)
seconds=3600
while getopts "s:" option; do
  case $option in
  s) seconds=$OPTARG ;;
  *) exit 64 ;;
  esac
done
shift $((OPTIND - 1))

# shellcheck source=scripts/common.sh
source "$here/common.sh"
build=$top/build-fuzz
build_fuzzers >/dev/null
targets=("$@")
((${#targets[@]} > 0)) || mapfile -t targets < <(find "$top/tests/fuzz/corpus" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)

for target in "${targets[@]}"; do
  kept=$top/tests/fuzz/corpus/$target
  scratch=$(mktemp -d)
  dictionary=()
  [[ -f $kept.dict ]] && dictionary=(-dict="$kept.dict")
  echo "== $target: $seconds s from $(find "$kept" -type f | wc -l) inputs"
  # Every line of the sitting, after the second it came in, is kept in build-fuzz/grow/TARGET.log (the last
  # sitting's): the coverage over time tells whether the target has levelled off. At the lowest priority the
  # processor time, not the wall time, is what the target had.
  mkdir -p "$build/grow"
  log=$build/grow/$target.log
  TIMEFORMAT="== $target: processor time %U s user + %S s system, %R s wall"
  time (chrt --idle 0 "$build/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
    "${dictionary[@]}" -artifact_prefix="$scratch/" "$scratch" "$kept" 2>&1 |
    while IFS= read -r line; do printf '%(%s)T %s\n' -1 "$line"; done >"$log")
  grep -E '^[0-9]+ #[0-9]+.*(INITED|DONE)|stat::|ERROR|Property failed' "$log" | tail -n 12 || true
  if compgen -G "$scratch/crash-*" >/dev/null || compgen -G "$scratch/leak-*" >/dev/null ||
    compgen -G "$scratch/timeout-*" >/dev/null; then
    echo "$target found a fault: the inputs are in $scratch" >&2
    exit 1
  fi
  merged=$(mktemp -d)
  chrt --idle 0 "$build/tests/fuzz/$target" -merge=1 "${dictionary[@]}" "$merged" "$kept" "$scratch" 2>&1 |
    grep -E 'MERGE-OUTER: [0-9]+ new files' || true
  rm -rf "$kept" && mv "$merged" "$kept" && rm -rf "$scratch"
  echo "== $target: $(find "$kept" -type f | wc -l) inputs kept"
done

#!/usr/bin/env bash
# Loads N products into the four test stores and times, each run a fresh process with no display, the refresh alone
# (refresh_once), the program writing each of the three exports alone (--export-csv, --export-xlsx, --export-pdf)
# and the three together from one refresh. A writer's own time is its run less the refresh; the three together
# should take no more than the refresh and the three writers' own times. Also checks that a run of the three adds one
# line to the refresh log.
#
#   export_compare.sh <build dir> <products> [runs, 3 by default]
#
# OSKAVET_LOADED=1 skips the load (the stores hold the catalog).
set -euo pipefail

(($# >= 2)) || {
  echo "usage: export_compare.sh <build dir> <products> [runs]" >&2
  exit 1
}
build=$(cd "$1" && pwd)
products=$2
runs=${3:-3}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
settings=$("$here/../../scripts/teststores.sh" settings)
program=$build/src/app/Oskavet
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export XDG_STATE_HOME=$out/state LC_ALL=pt_BR.UTF-8
unset DISPLAY WAYLAND_DISPLAY

[[ ${OSKAVET_LOADED:-0} == 1 ]] || "$here/../load_catalog.sh" "$products" >/dev/null

# Wall time of a command in milliseconds, on a line "NAME ms=..."; its peak memory from GNU time.
timed() {
  local name=$1 start end
  shift
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$out/rss" "$@" >/dev/null
  end=$(date +%s%N)
  echo "$name ms=$(((end - start) / 1000000)) peak_rss_kb=$(cat "$out/rss")"
}

log=$XDG_STATE_HOME/oskavet/refresh.log
for ((run = 1; run <= runs; run++)); do
  timed refresh "$build/bench/stock/refresh_once" "$settings"
  timed csv "$program" --config "$settings" --export-csv "$out/e.csv"
  timed xlsx "$program" --config "$settings" --export-xlsx "$out/e.xlsx"
  timed pdf "$program" --config "$settings" --export-pdf "$out/e.pdf"
  before=$(wc -l <"$log")
  timed all "$program" --config "$settings" --export-csv "$out/a.csv" --export-xlsx "$out/a.xlsx" \
    --export-pdf "$out/a.pdf"
  echo "log lines_added=$(($(wc -l <"$log") - before))"
done | awk -f "$here/../report.awk" -f <(printf '%s' '
  { print }
  $1 != "log" { ms[$1] = ms[$1] " " value("ms"); kb[$1] = kb[$1] " " value("peak_rss_kb") }
  $1 == "log" { lines = lines " " value("lines_added") }
  END {
    r = median(ms["refresh"]); c = median(ms["csv"]); x = median(ms["xlsx"]); p = median(ms["pdf"]); a = median(ms["all"])
    printf "\nmedians (ms): refresh %.0f; alone: csv %.0f, workbook %.0f, pdf %.0f; all three %.0f\n", r, c, x, p, a
    printf "writers own time (ms): csv %.0f, workbook %.0f, pdf %.0f\n", c - r, x - r, p - r
    bound = r + (c - r) + (x - r) + (p - r)
    printf "all three %.0f ms against refresh + writers %.0f ms: %.2f\n", a, bound, a / bound
    printf "peak memory (kB): refresh %.0f, csv %.0f, workbook %.0f, pdf %.0f, all three %.0f\n", median(kb["refresh"]), median(kb["csv"]), median(kb["xlsx"]), median(kb["pdf"]), median(kb["all"])
    printf "log lines added by a run of all three:%s\n", lines
  }')

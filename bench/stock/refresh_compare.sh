#!/usr/bin/env bash
# Loads N products into the four test stores and times a whole refresh (refresh_once) against the plain
# Connector/C program that only fetches the same four results (plain_fetch), each run a fresh process.
#
#   refresh_compare.sh <build dir> <products> [runs, 3 by default] [refresh program, refresh_once by default]
#     [its further arguments]
#
# With bench/window/window_refresh as the program, the refresh runs through the real window on the offscreen
# platform, with the toolkit's message processing between rows, and reports the longest gap in its event handling;
# its further arguments make branch stores silent. OSKAVET_LOADED=1 skips the load (the stores hold the catalog).
set -euo pipefail

(($# >= 2)) || {
  echo "usage: refresh_compare.sh <build dir> <products> [runs]" >&2
  exit 1
}
build=$1
products=$2
runs=${3:-3}
program=${4:-$build/bench/stock/refresh_once}
arguments=("${@:5}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
settings=$("$here/../../scripts/teststores.sh" settings)

[[ ${OSKAVET_LOADED:-0} == 1 ]] || "$here/../load_catalog.sh" "$products" >/dev/null
# shellcheck disable=SC2016 # the fields named with $ are the awk program's own
for ((run = 1; run <= runs; run++)); do
  "$build/bench/uni/plain_fetch" "$settings" | grep '^total'
  QT_QPA_PLATFORM=offscreen "$program" "$settings" "${arguments[@]}"
done | awk -f "$(dirname "${BASH_SOURCE[0]}")/../report.awk" -f <(printf '%s' '
  { print }
  /^total/ { plainMs = plainMs " " (value("open_ms") + value("read_ms")); plainKb = plainKb " " value("peak_rss_kb") }
  /^refresh/ {
    refreshMs = refreshMs " " value("refresh_ms"); refreshKb = refreshKb " " value("peak_rss_kb")
    if (value("gap_ms") != "") gapMs = gapMs " " value("gap_ms")
  }
  /^again/ { againMs = againMs " " value("refresh_ms"); againGapMs = againGapMs " " value("gap_ms") }
  END {
    p = median(plainMs); r = median(refreshMs)
    printf "\nmedians            plain fetch      refresh    ratio\n"
    printf "time (ms)       %12.1f %12.1f %8.2f\n", p, r, r / p
    p = median(plainKb); r = median(refreshKb)
    printf "peak memory (kB)%12.0f %12.0f %8.2f\n", p, r, r / p
    if (gapMs != "") printf "longest gap in the window event handling (ms): %.1f\n", median(gapMs)
    if (againMs != "") printf "a second refresh in the same window: %.1f ms, longest gap %.1f ms\n", median(againMs), median(againGapMs)
  }')

#!/usr/bin/env bash
# How the refresh grows with the number of branches: loads N products into the test stores, writes settings files
# with 1, 3, 5, 8 and 16 branches (bench/stock/branch_stores.sh), and for each file times, each run a fresh process
# and the two taking turns, the plain Connector/C program reading the central store's result and every branch's one
# after another (plain_fetch) and a refresh through the real window on the offscreen platform (window_refresh).
# Prints every report and then, per number of branches, the medians of the time, the peak memory and the longest gap
# in the window's event handling of the first refresh, beside the plain program's, the worst gap of every refresh
# (the window must never go long without handling its events), and the medians of a second refresh in the same
# window (its peak is the process's through both).
#
#   branch_scale.sh <build dir> <products> [runs, 5 by default] [numbers of branches, 1 3 5 8 16 by default]
#
# OSKAVET_LOADED=1 skips the load (the stores hold the catalog already, bench/load_catalog.sh).
set -euo pipefail

(($# >= 2)) || {
  echo "usage: branch_scale.sh <build dir> <products> [runs] [numbers of branches]" >&2
  exit 1
}
build=$1
products=$2
runs=${3:-5}
counts=("${@:4}")
((${#counts[@]} > 0)) || counts=(1 3 5 8 16)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

[[ ${OSKAVET_LOADED:-0} == 1 ]] || "$here/../load_catalog.sh" "$products" >/dev/null
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$here/branch_stores.sh" "$folder" "${counts[@]}" >/dev/null

# shellcheck disable=SC2016 # the fields named with $ are the awk program's own
for ((run = 1; run <= runs; run++)); do
  for count in "${counts[@]}"; do
    echo "== $count branches"
    "$build/bench/uni/plain_fetch" "$folder/branches-$count.ini" | grep -E '^(total|wall)'
    QT_QPA_PLATFORM=offscreen "$build/bench/window/window_refresh" "$folder/branches-$count.ini"
  done
done | awk -v counts="${counts[*]}" -f "$here/../report.awk" -f <(printf '%s' '
  { print }
  /^== / { n = $2; next }
  /^total/ { plainMs[n] = plainMs[n] " " (value("open_ms") + value("read_ms")); plainKb[n] = plainKb[n] " " value("peak_rss_kb") }
  /^wall/ { wallMs[n] = wallMs[n] " " value("wall_ms") }
  /^refresh/ || /^again/ { gap = value("gap_ms"); if (gap + 0 > worstGap[n] + 0) worstGap[n] = gap }
  /^refresh/ { refreshMs[n] = refreshMs[n] " " value("refresh_ms"); refreshKb[n] = refreshKb[n] " " value("peak_rss_kb"); gapMs[n] = gapMs[n] " " gap }
  /^again/ { againMs[n] = againMs[n] " " value("refresh_ms"); againKb[n] = againKb[n] " " value("peak_rss_kb") }
  END {
    printf "\nmedians    plain fetch  refresh  ratio  plain peak  refresh peak  ratio  longest gap   worst gap  plain wall    again  again peak\n"
    printf "branches          (ms)     (ms)              (kB)          (kB)            (ms)  (ms, both)        (ms)     (ms)        (kB)\n"
    m = split(counts, order, " ")
    for (k = 1; k <= m; k++) {
      n = order[k]; p = median(plainMs[n]); r = median(refreshMs[n]); pk = median(plainKb[n]); rk = median(refreshKb[n])
      printf "%8d %13.1f %8.1f %6.2f %11.0f %13.0f %6.2f %12.1f %11.1f %11.1f %8.1f %11.0f\n", n, p, r, r / p, pk, rk,
        rk / pk, median(gapMs[n]), worstGap[n], median(wallMs[n]), median(againMs[n]), median(againKb[n])
    }
  }')

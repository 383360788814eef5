#!/usr/bin/env bash
# Runs plain_fetch and uni_fetch in turn, each run a fresh process, against the test stores as they are
# loaded (bench/load_catalog.sh), and prints every report and then the medians side by side.
#
#   fetch_compare.sh <build dir> [runs, 3 by default]
set -euo pipefail

(($# >= 1)) || {
  echo "usage: fetch_compare.sh <build dir> [runs]" >&2
  exit 1
}
build=$1
runs=${2:-3}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
settings=$("$here/../../scripts/teststores.sh" settings)

# shellcheck disable=SC2016 # the fields named with $ are the awk program's own
for ((run = 1; run <= runs; run++)); do
  for program in plain_fetch uni_fetch; do
    echo "== $program"
    "$build/bench/uni/$program" "$settings"
  done
done | awk -f "$(dirname "${BASH_SOURCE[0]}")/../report.awk" -f <(printf '%s' '
  { print }
  /^== / { program = $2; next }
  /^qryProdutos/ { products[program] = products[program] " " value("open_ms") }
  /^total/ {
    open[program] = open[program] " " value("open_ms")
    read[program] = read[program] " " value("read_ms")
    peak[program] = peak[program] " " value("peak_rss_kb")
  }
  END {
    printf "\nmedians               plain_fetch    uni_fetch    ratio\n"
    split("products open|all four open|all four read|peak memory (kB)", title, "|")
    for (k = 1; k <= 4; k++) {
      if (k == 1) { p = median(products["plain_fetch"]); u = median(products["uni_fetch"]) }
      if (k == 2) { p = median(open["plain_fetch"]); u = median(open["uni_fetch"]) }
      if (k == 3) { p = median(read["plain_fetch"]); u = median(read["uni_fetch"]) }
      if (k == 4) { p = median(peak["plain_fetch"]); u = median(peak["uni_fetch"]) }
      printf "%-20s %12.1f %12.1f %8.2f\n", title[k], p, u, (p > 0 ? u / p : 0)
    }
  }')

#!/usr/bin/env bash
# Times, in one sitting over the same emulated links (every branch behind a link of its own, bench/uni/link_stores,
# the central store direct), each a fresh process: the plain Connector/C fetch of all the stores in turn, all at
# once, all at once with the compressed protocol (plain_fetch), and a refresh through the real window on the
# offscreen platform (window_refresh) with Compress=off and with Compress=on for the branches. Prints every report
# and then the medians.
#
#   link_compare.sh <build dir> <products> [runs, 3 by default] [round trip ms, 40] [rate Mbit/s each way, 10]
#     [branches, 1 to 16]
#
# The branches are the test stores' three as the design has them, or as many as asked, written by
# bench/stock/branch_stores.sh. OSKAVET_LOADED=1 skips the load (the stores hold the catalog already,
# bench/load_catalog.sh).
set -euo pipefail

(($# >= 2)) || {
  echo "usage: link_compare.sh <build dir> <products> [runs] [round trip ms] [rate Mbit/s] [branches]" >&2
  exit 1
}
build=$1
products=$2
runs=${3:-3}
roundTrip=${4:-40}
rate=${5:-10}
branches=${6:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

[[ ${OSKAVET_LOADED:-0} == 1 ]] || "$here/../load_catalog.sh" "$products" >/dev/null
folder=$(mktemp -d)
links=""
finish() {
  if [[ -n $links ]]; then
    kill "$links" 2>/dev/null || true
    wait "$links" 2>/dev/null || true
  fi
  rm -rf "$folder"
}
trap finish EXIT
if [[ -n $branches ]]; then
  settings=$("$here/branch_stores.sh" "$folder" "$branches")
else
  settings=$("$here/../../scripts/teststores.sh" settings)
fi
coproc LINKS { exec "$build/bench/uni/link_stores" "$settings" "$folder" "$roundTrip" "$rate"; }
links=$LINKS_PID
# The folder is printed once both settings files are there.
read -r _ <&"${LINKS[0]}"
echo "links: ${branches:-3} branches, each at ${roundTrip} ms round trip, ${rate} Mbit/s each way; the central" \
  "store direct"

# shellcheck disable=SC2016 # the fields named with $ are the awk program's own
for ((run = 1; run <= runs; run++)); do
  echo "== plain in-turn"
  "$build/bench/uni/plain_fetch" "$folder/links-off.ini" in-turn | grep '^wall'
  echo "== plain at-once"
  "$build/bench/uni/plain_fetch" "$folder/links-off.ini" at-once
  echo "== plain at-once-compressed"
  "$build/bench/uni/plain_fetch" "$folder/links-on.ini" at-once
  echo "== window compress-off"
  QT_QPA_PLATFORM=offscreen "$build/bench/window/window_refresh" "$folder/links-off.ini"
  echo "== window compress-on"
  QT_QPA_PLATFORM=offscreen "$build/bench/window/window_refresh" "$folder/links-on.ini"
done | awk -f "$(dirname "${BASH_SOURCE[0]}")/../report.awk" -f <(printf '%s' '
  { print }
  /^== / { what = $2 " " $3; next }
  /^wall/ { ms[what] = ms[what] " " value("wall_ms") }
  /^refresh/ { ms[what] = ms[what] " " value("refresh_ms"); gap[what] = gap[what] " " value("gap_ms") }
  END {
    printf "\nmedians (ms)\n"
    n = split("plain in-turn|plain at-once|plain at-once-compressed|window compress-off|window compress-on", order, "|")
    for (k = 1; k <= n; k++) {
      printf "%-28s %10.1f", order[k], median(ms[order[k]])
      if (gap[order[k]] != "") printf "   longest gap %.1f", median(gap[order[k]])
      printf "\n"
    }
    off = median(ms["window compress-off"]); on = median(ms["window compress-on"])
    printf "refresh off / plain at-once              %6.2f\n", off / median(ms["plain at-once"])
    printf "refresh on / plain at-once compressed    %6.2f\n", on / median(ms["plain at-once-compressed"])
    printf "refresh on / refresh off                 %6.2f\n", on / off
  }')

#!/usr/bin/env bash
# Loads N products into the four test stores and times a whole refresh (refresh_once) with every store
# requiring TLS and read over verified connections, against the same refresh over plain connections; each run a
# fresh process, so that every run pays for its four logins (and TLS handshakes).
#
#   refresh_tls_compare.sh <build dir> <products> [runs, 5 by default]
#
# The stores are served with TLS for the first half and plain again at the end (teststores.sh serve).
set -euo pipefail

(($# >= 2)) || {
  echo "usage: refresh_tls_compare.sh <build dir> <products> [runs]" >&2
  exit 1
}
build=$1
products=$2
runs=${3:-5}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
stores=$here/../../scripts/teststores.sh

# Prints "<kind> <refresh_ms>" for each run.
time_refreshes() {
  local kind=$1 settings run
  settings=$("$stores" settings)
  for ((run = 1; run <= runs; run++)); do
    "$build/bench/stock/refresh_once" "$settings" | awk -v kind="$kind" '
      /^refresh/ { for (i = 1; i <= NF; i++) if (index($i, "refresh_ms=") == 1) print kind, substr($i, 12), $3 }'
  done
}

"$here/../load_catalog.sh" "$products" >/dev/null
trap '"$stores" serve >/dev/null' EXIT
"$stores" serve central,tls juazeiro,tls crato,tls saopedro,tls >/dev/null
tls=$(time_refreshes tls)
"$stores" serve >/dev/null
plain=$(time_refreshes plain)
printf '%s\n%s\n' "$tls" "$plain" | awk '
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { print; ms[$1] = ms[$1] " " $2 }
  END {
    p = median(ms["plain"]); t = median(ms["tls"])
    printf "\nmedians (ms)        plain          tls    ratio\n"
    printf "refresh       %12.1f %12.1f %8.2f\n", p, t, t / p
  }'

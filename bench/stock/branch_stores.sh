#!/usr/bin/env bash
# Writes settings files that list 1 to 16 branches on the test stores, for the benchmarks that follow the number of
# branches: <folder>/branches-<count>.ini for each count (mode 0600), and prints their paths.
#
#   branch_stores.sh <folder> <count>...
#
# The first three branches are the design's, [Juazeiro], [Crato] and [SaoPedro], each on its own server; branch 4
# and on, [Filial4] to [Filial16], take turns on those three servers, each in a database of its own (oskavet_f4 and
# on) holding a copy of its server's catalog as it is now: load the catalog first (bench/load_catalog.sh). The
# central store and the servers' sections are those of the test stores' settings (scripts/teststores.sh settings).
set -euo pipefail

(($# >= 2)) || {
  echo "usage: branch_stores.sh <folder> <count>..." >&2
  exit 1
}
folder=$1
shift
counts=("$@")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
stores=$here/../../scripts/teststores.sh
settings=$("$stores" settings)
# The branch servers in the order the added branches take turns on them, and their sections.
servers=(juazeiro crato saopedro)
sections=(Juazeiro Crato SaoPedro)

most=0
for count in "${counts[@]}"; do
  if ! [[ $count =~ ^[1-9][0-9]*$ ]] || ((count > 16)); then
    echo "branch_stores.sh: a count is 1 to 16, not $count" >&2
    exit 1
  fi
  most=$((count > most ? count : most))
done

# The lines of a section of the test stores' settings, without its heading.
section_lines() {
  awk -v heading="[$1]" '$0 == heading { inside = 1; next } /^\[/ { inside = 0 } inside' "$settings"
}

# The server (0 to 2) of branch $1, counted from 1.
server_of() { echo $((($1 - 1) % 3)); }

# Every added branch a server holds gets a fresh copy of the server's catalog.
copy_catalogs() {
  local server branch sql
  for server in 0 1 2; do
    sql=""
    for ((branch = 4; branch <= most; branch++)); do
      (($(server_of "$branch") == server)) || continue
      sql+="DROP DATABASE IF EXISTS oskavet_f$branch;
CREATE DATABASE oskavet_f$branch;
CREATE TABLE oskavet_f$branch.cadprod LIKE oskavet.cadprod;
INSERT INTO oskavet_f$branch.cadprod SELECT * FROM oskavet.cadprod;
"
    done
    [[ -z $sql ]] || "$stores" sql "${servers[server]}" <<<"$sql"
  done
}

# The section of branch $1, counted from 1.
branch_section() {
  if (($1 <= 3)); then echo "${sections[$1 - 1]}"; else echo "Filial$1"; fi
}

# A settings file with the first $1 branches.
write_settings() {
  local count=$1 branch list="" file
  for ((branch = 1; branch <= count; branch++)); do
    list+=${list:+,}$(branch_section "$branch")
  done
  file=$folder/branches-$count.ini
  (
    umask 077
    {
      echo "[Stores]"
      section_lines Stores
      echo "Branches=$list"
      echo "[Central]"
      section_lines Central
      for ((branch = 1; branch <= count; branch++)); do
        echo "[$(branch_section "$branch")]"
        section_lines "${sections[$(server_of "$branch")]}"
        ((branch <= 3)) || echo "Database=oskavet_f$branch"
      done
    } >"$file.draft"
  )
  mv "$file.draft" "$file"
  echo "$file"
}

mkdir -p "$folder"
copy_catalogs
for count in "${counts[@]}"; do
  write_settings "$count"
done

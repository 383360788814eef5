#!/usr/bin/env bash
# The four store databases for the tests and the demo: one MariaDB server per store, each on its own loopback
# address and port 3306 like the real stores, administered by this script through a unix socket of its own.
#
#   teststores.sh install                 installs the MariaDB server and client when missing
#   teststores.sh start [store...]        starts the stores (all four by default); a running plain one is left alone
#   teststores.sh stop [store...]         stops them
#   teststores.sh restart [store...]      stops and starts them
#   teststores.sh status                  tells which stores run
#   teststores.sh sql <store>             runs the SQL on stdin in the store's database
#   teststores.sh load <store> <file.sql> runs the SQL of a file in the store's database
#   teststores.sh reset                   empties cadprod on all four stores
#   teststores.sh settings                prints the path of the stores.ini that reaches the four stores
#   teststores.sh net                     prints the net the four stores listen on (their addresses are .2 to .5)
#   teststores.sh serve [<store>[,OPTION...]...]
#                                         restarts these stores, all at once, with exactly these options: tls (TLS
#                                         required, with a good certificate), tls=expired (with an expired one),
#                                         tls=wrongname (with one made out to another address), tls=offered (TLS
#                                         offered with a good certificate, plain connections
#                                         still taken), port=N (listening
#                                         on port N instead of 3306). A store named without options, and every
#                                         store when none is named, goes back to the plain form, TLS off on port
#                                         3306 (restarted only when it ran otherwise). start starts a store plain,
#                                         and restarts plain a running store that was served otherwise.
#   teststores.sh certs                   makes the throw-away certificates when missing and prints their folder
#
# The certificates folder ($OSKAVET_STORES_DIR/tls) holds ca.pem, the authority that signed the servers' and the
# client's certificates; other-ca.pem, an authority that signed none of them; client.pem and client.key, a client
# certificate; and each store's server certificates. The stores.ini written here gives a store that requires TLS
# Tls=verify with TlsCa= naming ca.pem, and a store on another port its Port=.
#
# Stores: central, juazeiro, crato, saopedro. State (data, sockets, logs, stores.ini) lives in
# $OSKAVET_STORES_DIR, /tmp/oskavet-stores by default. The stores listen on .2 to .5 of $OSKAVET_STORES_NET,
# 127.0.0 by default: two checkouts can each run their own four stores with a folder and a net of their own.
#
# The tests run on several sets of four stores at once, each test on a set of its own: set N (OSKAVET_STORES_SET, or
# the set ctest gave the test as its "stores" resource) keeps its state in the folder above with -N added and listens
# on the net whose third number is N more. Set 0, the default, is the folder and the net above.
set -euo pipefail

# Settings. The passwords are for these throw-away test servers only.
STORES=(central juazeiro crato saopedro)
SET=${OSKAVET_STORES_SET:-}
if [[ -z $SET && ${CTEST_RESOURCE_GROUP_0_STORES:-} =~ ^id:([0-9]+), ]]; then
  SET=${BASH_REMATCH[1]}
fi
SET=${SET:-0}
[[ $SET =~ ^[0-9]+$ ]] || { echo "teststores.sh: OSKAVET_STORES_SET must be a number" >&2; exit 1; }
NET=${OSKAVET_STORES_NET:-127.0.0}
if ((SET > 0)); then
  NET=${NET%.*}.$((${NET##*.} + SET))
fi
declare -A ADDRESS=([central]=$NET.2 [juazeiro]=$NET.3 [crato]=$NET.4 [saopedro]=$NET.5)
declare -A PASSWORD=([central]=central-secret [juazeiro]=juazeiro-secret [crato]=crato-secret
                     [saopedro]=saopedro-secret)
declare -A SECTION=([central]=Central [juazeiro]=Juazeiro [crato]=Crato [saopedro]=SaoPedro)
DATABASE=oskavet
# The account that may only read the product register (see write_init_sql).
READER=oskavet_leitor
PORT=3306
STATE_DIR=${OSKAVET_STORES_DIR:-/tmp/oskavet-stores}
if ((SET > 0)); then
  STATE_DIR=$STATE_DIR-$SET
fi
START_TIMEOUT=60
STOP_TIMEOUT=60

# Everything under the state dir holds passwords or data: owner only.
umask 077

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"

die() {
  echo "teststores.sh: $*" >&2
  exit 1
}

store_dir() { echo "$STATE_DIR/$1"; }
config_file() { echo "$STATE_DIR/$1/my.cnf"; }
pid_file() { echo "$STATE_DIR/$1/mariadbd.pid"; }
log_file() { echo "$STATE_DIR/$1/server.log"; }
settings_file() { echo "$STATE_DIR/stores.ini"; }
options_file() { echo "$STATE_DIR/$1/options"; }
tls_dir() { echo "$STATE_DIR/tls"; }

# The value of one of the options a store runs with (see serve); fails when it has not that option.
store_option() {
  local file line
  file=$(options_file "$1")
  [[ -f $file ]] || return 1
  while IFS= read -r line; do
    [[ $line == "$2" ]] && { echo ""; return 0; }
    [[ $line == "$2="* ]] && { echo "${line#*=}"; return 0; }
  done <"$file"
  return 1
}
store_port() { store_option "$1" port || echo "$PORT"; }
# good, expired or wrongname for a store that requires TLS; offered for one that takes plain connections too.
store_tls() {
  local kind
  kind=$(store_option "$1" tls) || return 1
  echo "${kind:-good}"
}

check_store() {
  [[ -v "ADDRESS[$1]" ]] || die "unknown store '$1' (stores: ${STORES[*]})"
}

# Sets chosen to the stores named on the command line, all four when none is.
choose_stores() {
  chosen=("$@")
  ((${#chosen[@]} > 0)) || chosen=("${STORES[@]}")
  local store
  for store in "${chosen[@]}"; do check_store "$store"; done
}

server_pid() {
  local pidFile
  pidFile=$(pid_file "$1")
  [[ -s $pidFile ]] || return 1
  local pid
  pid=$(<"$pidFile")
  # A stale pid file may name a process that is no server of ours any more.
  [[ $(cat "/proc/$pid/comm" 2>/dev/null) == mariadbd ]] && process_alive "$pid" || return 1
  echo "$pid"
}

is_running() { server_pid "$1" >/dev/null; }

answers() { mariadb-admin --defaults-file="$(config_file "$1")" --connect-timeout=2 ping >/dev/null 2>&1; }

sql_quote() { printf "'%s'" "${1//\'/\'\'}"; }

# The server settings that make a store require TLS with the certificate its options name.
tls_config() {
  local kind dir
  kind=$(store_tls "$1") || return 0
  dir=$(tls_dir)
  local certificate=$dir/$1.pem
  [[ $kind == good || $kind == offered ]] || certificate=$dir/$1-$kind.pem
  cat <<EOF
ssl-ca=$dir/ca.pem
ssl-cert=$certificate
ssl-key=$dir/server.key
EOF
  [[ $kind == offered ]] || echo "require-secure-transport=ON"
}

# One file serves the server ([mariadbd]) and this script's own client sessions ([client]).
write_config() {
  local store=$1 dir
  dir=$(store_dir "$store")
  local runAs=""
  [[ $(id -u) == 0 ]] && runAs="user=root"
  cat >"$dir/my.cnf" <<EOF
[mariadbd]
$runAs
datadir=$dir/data
tmpdir=$dir/tmp
socket=$dir/mariadbd.sock
pid-file=$dir/mariadbd.pid
log-error=$dir/server.log
init-file=$dir/init.sql
bind-address=${ADDRESS[$store]}
port=$(store_port "$store")
$(tls_config "$store")
skip-name-resolve
skip-log-bin
innodb_buffer_pool_size=256M
innodb_log_file_size=128M
innodb_flush_log_at_trx_commit=2
innodb_doublewrite=OFF
key_buffer_size=8M
aria_pagecache_buffer_size=8M
max_connections=50

[client]
user=root
password=${PASSWORD[$store]}
socket=$dir/mariadbd.sock
# SQL given to this script is UTF-8 whatever the locale says.
default-character-set=utf8mb4
EOF
}

# Runs at every server start, before it takes connections: the schema and the accounts of the current settings,
# among them the least-privileged account the program can read the stores as ($READER, with root's password): it may
# read the product register and nothing else.
# The account for 127.0.0.% that older data folders hold would be chosen before the one for 127.%: it goes.
write_init_sql() {
  local store=$1 password
  password=$(sql_quote "${PASSWORD[$store]}")
  # The server reads this file one statement per line.
  cat >"$(store_dir "$store")/init.sql" <<EOF
CREATE DATABASE IF NOT EXISTS $DATABASE;
CREATE TABLE IF NOT EXISTS $DATABASE.cadprod (codprod INT NOT NULL, descricao VARCHAR(80), und VARCHAR(5), punit DECIMAL(12,2), pcusto DECIMAL(12,2), qtestoque DECIMAL(12,3), excluido CHAR(1), INDEX (codprod), INDEX (descricao)) ENGINE=InnoDB DEFAULT CHARSET latin1;
ALTER USER 'root'@'localhost' IDENTIFIED BY $password;
DROP USER IF EXISTS 'root'@'127.0.0.%';
CREATE USER IF NOT EXISTS 'root'@'127.%';
ALTER USER 'root'@'127.%' IDENTIFIED BY $password REQUIRE NONE;
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.%' WITH GRANT OPTION;
CREATE USER IF NOT EXISTS '$READER'@'127.%';
ALTER USER '$READER'@'127.%' IDENTIFIED BY $password REQUIRE NONE;
GRANT SELECT ON $DATABASE.cadprod TO '$READER'@'127.%';
EOF
}

# Written aside and renamed, so that a reader never sees half a file, even with several writers at once.
write_settings() {
  local file store draft
  file=$(settings_file)
  mkdir -p "$STATE_DIR"
  draft=$(mktemp "$file.XXXXXX")
  {
    echo "[Stores]"
    echo "Database=$DATABASE"
    for store in "${STORES[@]}"; do
      echo "[${SECTION[$store]}]"
      echo "Server=${ADDRESS[$store]}"
      echo "Password=${PASSWORD[$store]}"
      [[ $(store_port "$store") == "$PORT" ]] || echo "Port=$(store_port "$store")"
      if store_tls "$store" >/dev/null; then
        echo "Tls=verify"
        echo "TlsCa=$(tls_dir)/ca.pem"
      fi
    done
  } >"$draft"
  mv "$draft" "$file"
}

# Signs a certificate for the key in $1 with the authority $2 into $3: subject name $4, extensions $5, valid for
# $6 days (a negative number gives one that has expired).
sign() {
  openssl req -new -key "$1" -subj "/CN=$4" |
    openssl x509 -req -CA "$2.pem" -CAkey "$2.key" -set_serial "0x$(openssl rand -hex 8)" -days "$6" \
      -extfile <(printf '%s\n' "$5") -out "$3" 2>/dev/null
}

new_key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null; }

new_authority() {
  new_key "$1.key"
  openssl req -x509 -new -key "$1.key" -subj "/CN=$2" -days 3650 -out "$1.pem" 2>/dev/null
}

# Made once, aside and then renamed, so that stores starting together never see half of them.
make_certs() {
  local dir draft store
  dir=$(tls_dir)
  [[ -d $dir ]] && return 0
  command -v openssl >/dev/null || die "openssl not found; run: bash scripts/teststores.sh install"
  mkdir -p "$STATE_DIR"
  draft=$(mktemp -d "$dir.XXXXXX")
  new_authority "$draft/ca" "Oskavet test stores CA"
  new_authority "$draft/other-ca" "Oskavet unrelated CA"
  new_key "$draft/server.key"
  new_key "$draft/client.key"
  local server="extendedKeyUsage=serverAuth"
  for store in "${STORES[@]}"; do
    sign "$draft/server.key" "$draft/ca" "$draft/$store.pem" "${ADDRESS[$store]}" \
      "$server"$'\n'"subjectAltName=IP:${ADDRESS[$store]}" 3650
    sign "$draft/server.key" "$draft/ca" "$draft/$store-expired.pem" "${ADDRESS[$store]}" \
      "$server"$'\n'"subjectAltName=IP:${ADDRESS[$store]}" -1
    sign "$draft/server.key" "$draft/ca" "$draft/$store-wrongname.pem" "other.invalid" \
      "$server"$'\n'"subjectAltName=DNS:other.invalid" 3650
  done
  sign "$draft/client.key" "$draft/ca" "$draft/client.pem" "oskavet" "extendedKeyUsage=clientAuth" 3650
  mv -T "$draft" "$dir" 2>/dev/null || rm -rf "$draft"
}

log_tail() {
  echo "--- last lines of $(log_file "$1") ---" >&2
  tail -n 20 "$(log_file "$1")" >&2 || true
}

# Creates the data folder of a store the first time, and writes the store's server files from the settings.
prepare() {
  local store=$1 dir
  dir=$(store_dir "$store")
  mkdir -p "$dir/tmp"
  write_config "$store"
  write_init_sql "$store"
  [[ -d $dir/data/mysql ]] && return 0
  rm -rf "$dir/data"
  mariadb-install-db --defaults-file="$dir/my.cnf" --skip-test-db >>"$dir/server.log" 2>&1 && return 0
  echo "teststores.sh: creating the data folder of $store failed" >&2
  log_tail "$store"
  return 1
}

# A zombie still answers kill -0; the state tells it apart.
process_alive() {
  local state
  state=$(awk '/^State:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
  [[ -n $state && $state != Z ]]
}

wait_until_answering() {
  local store=$1 pid=$2 waited=0
  until answers "$store"; do
    if ! process_alive "$pid"; then
      echo "teststores.sh: the server of $store (${ADDRESS[$store]}:$(store_port "$store")) ended while starting" >&2
      log_tail "$store"
      return 1
    fi
    if ((waited >= START_TIMEOUT * 10)); then
      echo "teststores.sh: $store (${ADDRESS[$store]}:$(store_port "$store")) did not answer within ${START_TIMEOUT}s" >&2
      log_tail "$store"
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
}

start_store() {
  local store=$1 pid
  # A store left served otherwise (by a test that ended before its tear-down) comes back plain.
  if is_running "$store" && [[ -f $(options_file "$store") ]]; then
    serve_store "$store" ""
    return
  fi
  if ! pid=$(server_pid "$store"); then
    rm -f "$(options_file "$store")"
    prepare "$store" || return 1
    # A session of its own and no inherited output: the server outlives this script and whoever reads its output.
    setsid mariadbd --defaults-file="$(config_file "$store")" </dev/null >>"$(log_file "$store")" 2>&1 &
    pid=$!
    wait_until_answering "$store" "$pid"
    return
  fi
  wait_until_answering "$store" "$pid" || return 1
  # A store left running by an older checkout gets the schema and the accounts of this one.
  write_init_sql "$store"
  mariadb --defaults-file="$(config_file "$store")" <"$(store_dir "$store")/init.sql"
}

cmd_start() {
  local chosen store failed=0
  choose_stores "$@"
  command -v mariadbd >/dev/null || die "mariadbd not found; run: bash scripts/teststores.sh install"
  local pids=()
  for store in "${chosen[@]}"; do
    start_store "$store" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  # After the starts, which give every store they start the plain form.
  write_settings
  ((failed == 0)) || die "not every store started"
}

stop_store() {
  local store=$1 pid waited=0
  pid=$(server_pid "$store") || return 0
  kill -TERM "$pid"
  while kill -0 "$pid" 2>/dev/null; do
    if ((waited >= STOP_TIMEOUT * 10)); then
      echo "teststores.sh: $store (pid $pid) did not stop within ${STOP_TIMEOUT}s" >&2
      log_tail "$store"
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
}

cmd_stop() {
  local chosen store failed=0
  choose_stores "$@"
  local pids=()
  for store in "${chosen[@]}"; do
    stop_store "$store" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  ((failed == 0)) || die "not every store stopped"
}

# Restarts a store with the options given as a comma-separated list, unless it already runs with them.
serve_store() {
  local store=$1 options=$2 file
  file=$(options_file "$store")
  local wanted=${options//,/$'\n'} current=""
  [[ -f $file ]] && current=$(<"$file")
  if is_running "$store" && [[ $current == "$wanted" ]]; then return 0; fi
  stop_store "$store" || return 1
  if [[ -n $wanted ]]; then
    printf '%s\n' "$wanted" >"$file"
  else
    rm -f "$file"
  fi
  prepare "$store" || return 1
  setsid mariadbd --defaults-file="$(config_file "$store")" </dev/null >>"$(log_file "$store")" 2>&1 &
  wait_until_answering "$store" $!
}

cmd_serve() {
  local -A wanted=()
  local item store options option
  for item in "$@"; do
    store=${item%%,*}
    options=""
    [[ $item == *,* ]] && options=${item#*,}
    check_store "$store"
    for option in ${options//,/ }; do
      [[ $option =~ ^(tls|tls=(expired|wrongname|offered)|port=[0-9]+)$ ]] || die "unknown option '$option' for $store"
    done
    wanted[$store]=$options
  done
  if (($# == 0)); then
    for store in "${STORES[@]}"; do wanted[$store]=""; done
  fi
  [[ "${wanted[*]}" == *tls* ]] && make_certs
  local pids=() failed=0
  for store in "${!wanted[@]}"; do
    serve_store "$store" "${wanted[$store]}" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  write_settings
  ((failed == 0)) || die "not every store started"
}

cmd_status() {
  local store pid
  for store in "${STORES[@]}"; do
    if pid=$(server_pid "$store"); then
      local tls=""
      store_tls "$store" >/dev/null && tls=", TLS required ($(store_tls "$store") certificate)"
      [[ $(store_tls "$store") == offered ]] && tls=", TLS offered (good certificate)"
      echo "$store ${ADDRESS[$store]}:$(store_port "$store") running (pid $pid)$tls"
    else
      echo "$store ${ADDRESS[$store]}:$PORT stopped"
    fi
  done
}

cmd_sql() {
  (($# == 1)) || die "usage: teststores.sh sql <store> < statements.sql"
  check_store "$1"
  is_running "$1" || die "$1 is not running; run: bash scripts/teststores.sh start $1"
  mariadb --defaults-file="$(config_file "$1")" "$DATABASE"
}

cmd_load() {
  (($# == 2)) || die "usage: teststores.sh load <store> <file.sql>"
  [[ -f $2 ]] || die "no such file: $2"
  cmd_sql "$1" <"$2"
}

cmd_reset() {
  local store
  for store in "${STORES[@]}"; do
    echo "TRUNCATE TABLE cadprod;" | cmd_sql "$store"
  done
}

cmd_settings() {
  write_settings
  settings_file
}

(($# >= 1)) || die "usage: teststores.sh install|start|stop|restart|status|sql|load|reset|settings|serve|certs [args]"
command=$1
shift
case $command in
  install) install_packages mariadb-server mariadb-client openssl ;;
  start) cmd_start "$@" ;;
  stop) cmd_stop "$@" ;;
  restart) cmd_stop "$@" && cmd_start "$@" ;;
  status) cmd_status ;;
  sql) cmd_sql "$@" ;;
  load) cmd_load "$@" ;;
  reset) cmd_reset ;;
  settings) cmd_settings ;;
  net) echo "$NET" ;;
  serve) cmd_serve "$@" ;;
  certs) make_certs && tls_dir ;;
  *) die "unknown command '$command'" ;;
esac

#!/usr/bin/env bash
# The demo, on Debian 12: installs what is missing, builds the program, starts the four test stores with a sample
# catalog of a grocery (scripts/demo_catalog.sh) and opens the window on them in Brazilian Portuguese.
#
# With a display ($DISPLAY) the window opens there and the demo ends when it is closed. Without one the window runs
# on a virtual screen of 1366x768 with a small window manager; the demo presses "Atualizar", waits for the refresh,
# saves a screenshot (./oskavet-demo.png, or the file named by OSKAVET_DEMO_SCREENSHOT) and closes the window.
#
# The demo's settings file and fonts stay in a folder of their own, ${XDG_CACHE_HOME:-~/.cache}/oskavet-demo; the
# user's own stores.ini is never read or written.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"

demo_packages=(xvfb xdotool x11-utils imagemagick icewm fonts-wine)
demo_dir=${XDG_CACHE_HOME:-$HOME/.cache}/oskavet-demo
screenshot=${OSKAVET_DEMO_SCREENSHOT:-$PWD/oskavet-demo.png}
program=$(project_dir)/build-demo/src/app/Oskavet
# What the virtual screen waits for, in seconds.
window_timeout=30
refresh_timeout=180

stores=(central juazeiro crato saopedro)

say() { echo "demo.sh: $*" >&2; }

load_catalog() {
  local store
  for store in "${stores[@]}"; do
    say "loading the sample catalog into $store"
    bash "$here/demo_catalog.sh" "$store" | bash "$here/teststores.sh" sql "$store"
  done
}

# The settings file (it holds the stores' passwords, so only its owner reads it) and the fonts: the window is
# designed in Tahoma, for which Wine's stand-in is the nearest Debian has; fontconfig reads it from here only.
# Its bold face is lighter than the regular one at the window's size, so bold is drawn from the regular face.
prepare_demo_dir() {
  (
    umask 077
    mkdir -p "$demo_dir/config/oskavet" "$demo_dir/fonts" "$demo_dir/runtime"
  )
  install -m 600 "$(bash "$here/teststores.sh" settings)" "$demo_dir/config/oskavet/stores.ini"
  ln -sf /usr/share/wine/fonts/tahoma.ttf "$demo_dir/fonts/"
  cat >"$demo_dir/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>$demo_dir/fonts</dir>
  <cachedir>$demo_dir/fontcache</cachedir>
</fontconfig>
EOF
}

# The environment the program runs in: the demo's settings and fonts.
program_environment() {
  export XDG_CONFIG_HOME=$demo_dir/config FONTCONFIG_FILE=$demo_dir/fonts.conf
  [[ -n ${XDG_RUNTIME_DIR:-} ]] || export XDG_RUNTIME_DIR=$demo_dir/runtime
}

# Replaces the shell by the program, with Brazilian number formats. The locale is set for the program alone: a shell
# that set it for itself would warn that it cannot load the locale it has just generated.
exec_program() { exec env LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 "$program"; }

# The colour of one pixel of a window, as #RRGGBB.
pixel() {
  import -silent -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}

window_checksum() { import -silent -window "$1" -depth 8 rgb:- | md5sum; }

# The refresh has ended when the gauge along the window's bottom is full (its right end painted in its navy) and
# the window no longer changes. A warning box of the refresh (a store out of reach) is answered and told.
wait_for_refresh() {
  local window=$1 size width height before="" now box waited=0
  size=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }')
  width=${size%x*}
  height=${size#*x}
  while ((waited < refresh_timeout)); do
    if box=$(xdotool search --onlyvisible --name '^Atenção$' 2>/dev/null | head -n 1) && [[ -n $box ]]; then
      say "the program warned that a store could not be reached; answering OK"
      xdotool windowactivate --sync "$box" key Return 2>/dev/null || true
    elif [[ $(pixel "$window" $((width - 4)) $((height - 10))) == "#000080" ]]; then
      now=$(window_checksum "$window")
      [[ $now == "$before" ]] && return 0
      before=$now
    fi
    sleep 1
    waited=$((waited + 1))
  done
  say "the refresh did not end within ${refresh_timeout}s"
  return 1
}

# The window manager has taken the screen once it tells the work area beside its taskbar. A window that opens
# before that is maximized over the whole screen, with its bottom, the gauge among it, under the taskbar.
wait_for_window_manager() {
  local tries
  for ((tries = 0; tries < window_timeout * 10; tries++)); do
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' && return 0
    sleep 0.1
  done
  say "the window manager did not start within ${window_timeout}s (see $demo_dir/icewm.log)"
  return 1
}

stop_processes() {
  local pid
  for pid in "$@"; do
    [[ -z $pid ]] || kill "$pid" 2>/dev/null || true
  done
}

# The processes of the virtual screen's run, ended when the demo ends.
xvfb_pid="" wm_pid="" program_pid=""
trap 'stop_processes "$program_pid" "$wm_pid" "$xvfb_pid"' EXIT

run_on_virtual_screen() {
  local display window
  Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$demo_dir/display" 2>"$demo_dir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    display=$(<"$demo_dir/display")
    [[ -n $display ]] && break
    sleep 0.1
  done
  [[ -n $display ]] || { say "the virtual screen did not start (see $demo_dir/xvfb.log)"; return 1; }
  export DISPLAY=:$display
  # The window manager maximizes the window and gives it a title bar and a taskbar entry, as on a desktop.
  ICEWM_PRIVCFG=$demo_dir/icewm icewm >"$demo_dir/icewm.log" 2>&1 &
  wm_pid=$!
  wait_for_window_manager || return 1
  (program_environment && exec_program) &
  program_pid=$!
  if ! window=$(timeout "$window_timeout" xdotool search --sync --onlyvisible --name '^Oskavet$' | head -n 1) ||
    [[ -z $window ]]; then
    say "the window did not open within ${window_timeout}s"
    return 1
  fi
  sleep 1
  say "pressing \"Atualizar\""
  # The button lies at (8,8), 75x25, in the panel at the window's top left.
  xdotool mousemove --window "$window" 45 20 click 1
  wait_for_refresh "$window" || true
  import -silent -window root "$screenshot"
  say "the screenshot of the refreshed window is $screenshot"
  xdotool windowactivate --sync "$window" key alt+F4 2>/dev/null || true
  wait "$program_pid" || say "the program ended with exit code $?"
  program_pid=""
}

install_packages "${build_packages[@]}" "${demo_packages[@]}"
generate_locales
bash "$here/teststores.sh" start
build_project build-demo -DOSKAVET_TESTS=OFF -DOSKAVET_BENCHMARKS=OFF
load_catalog
prepare_demo_dir
if [[ -n ${DISPLAY:-} ]]; then
  say "opening the window; press \"Atualizar\" to read the four test stores"
  program_environment
  exec_program
fi
run_on_virtual_screen

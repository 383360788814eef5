# shellcheck shell=bash
# Helpers shared by the set-up scripts; sourced, not run.

# What building the program and its tests needs, and the stores it reads. Debian's Qt Charts finds its Qt OpenGL
# dependency at configure time without depending on the package that holds it: libqt6opengl6-dev is named here.
# shellcheck disable=SC2034 # used by the scripts that source this one
build_packages=(build-essential cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev libmariadb-dev libinih-dev
  libxlsxwriter-dev libcsv-dev qt6-base-dev qt6-charts-dev libqt6opengl6-dev
  mariadb-server mariadb-client locales)
# What checks the code: its formatting and clang-tidy's checks.
# shellcheck disable=SC2034 # used by the scripts that source this one
check_packages=(clang-format clang-tidy)

as_root() {
  if [[ $(id -u) == 0 ]]; then
    "$@"
  else
    sudo "$@"
  fi
}

# Runs one step of a script and tells on standard error how long it took, so that where the time goes is on record.
step() {
  local start=$SECONDS what="$*"
  "$@"
  echo "== ${what:0:80}: $((SECONDS - start)) s" >&2
}

# Installs the packages that are not installed yet; the package lists are fetched only when they are missing or
# too old to install from.
install_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return 0
  # Through env: sudo would drop the variable.
  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
  compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null || as_root "${apt[@]}" update
  as_root "${apt[@]}" install -y --no-install-recommends "${missing[@]}" && return 0
  as_root "${apt[@]}" update
  as_root "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
}

# Numbers are written with the user's regional settings; the tests need a comma locale and a point locale.
generate_locales() {
  local locale wanted=0
  for locale in pt_BR en_US; do
    locale -a 2>/dev/null | grep -qx "$locale.utf8" && continue
    wanted=1
    grep -qx "$locale.UTF-8 UTF-8" /etc/locale.gen ||
      echo "$locale.UTF-8 UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
  done
  ((wanted == 0)) || as_root locale-gen
}

# The top of the tree, above the scripts.
project_dir() {
  (cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
}

# Configures and builds the project in a directory at the top of the tree, build/ by default; further arguments go
# to cmake's configuration.
build_project() {
  local dir
  dir="$(project_dir)/${1:-build}"
  cmake -S "$(project_dir)" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${@:2}"
  cmake --build "$dir" -j2
}

# Runs every test of a build. The tests mostly wait on the servers, so more of them run at once than there are
# cores. In a sanitized build any report, a leak included, fails the test that makes it; tests/lsan.supp names the
# leaks of the system's libraries.
run_tests() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$(project_dir)/tests/lsan.supp" \
    xvfb-run -a ctest --test-dir "$(project_dir)/$1" --output-on-failure -j4
}

# Every C++ file of the tree must be formatted as .clang-format says.
check_format() {
  local top
  top=$(project_dir)
  git -C "$top" ls-files -z '*.cpp' '*.h' | (cd "$top" && xargs -0 clang-format --dry-run --Werror)
}

# clang-tidy's checks of .clang-tidy on every source file of src, with the compile commands of a tree configured for
# it alone, one unit per source, and never built: the builds compile src in unity units, whose commands name the
# units instead of the sources.
check_tidy() {
  local top dir
  top=$(project_dir)
  dir="$top/${1:-build-tidy}"
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DOSKAVET_TESTS=OFF -DOSKAVET_BENCHMARKS=OFF -DOSKAVET_UNITY=OFF >/dev/null
  run-clang-tidy -quiet -j 2 -p "$dir" "$top/src/.*\.cpp\$" >"$dir/clang-tidy.log" 2>&1 || {
    grep -E 'warning:|error:' "$dir/clang-tidy.log" >&2
    return 1
  }
}

# Builds the fuzz targets with clang in build-fuzz/; run_fuzzers then runs each for a short while from its seeds
# and its kept corpus.
build_fuzzers() {
  cmake -S "$(project_dir)" -B "$(project_dir)/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DOSKAVET_FUZZ=ON -DOSKAVET_WITH_QT=OFF -DOSKAVET_BENCHMARKS=OFF -DOSKAVET_UNITY=ON
  cmake --build "$(project_dir)/build-fuzz" -j2 --target fuzzers
}

run_fuzzers() {
  ctest --test-dir "$(project_dir)/build-fuzz" -L fuzz --output-on-failure -j2
}

# Builds the Debian package from a build tree (build/ by default) and has lintian check it: any error or warning
# fails.
check_package() {
  local dir
  dir="$(project_dir)/${1:-build}"
  rm -f "$dir"/oskavet_*.deb
  (cd "$dir" && cpack -G DEB >/dev/null)
  lintian --fail-on error,warning "$dir"/oskavet_*.deb
}

# The tests whose code runs on more than one thread (ctest label "threads": the reads, the store queries, the
# refresh and the window), built with ThreadSanitizer in build-tsan/ (only those test programs, the target
# threaded_tests); run_tsan_tests runs them. Any report fails the test that makes it. Without address randomization:
# this kernel's wider random mappings can fall where ThreadSanitizer keeps its shadow memory.
build_tsan_tests() {
  cmake -S "$(project_dir)" -B "$(project_dir)/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOSKAVET_TSAN=ON -DOSKAVET_BENCHMARKS=OFF -DOSKAVET_UNITY=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
  cmake --build "$(project_dir)/build-tsan" -j2 --target threaded_tests
}

run_tsan_tests() {
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(project_dir)/tests/tsan.supp" \
    setarch "$(uname -m)" -R xvfb-run -a ctest --test-dir "$(project_dir)/build-tsan" --output-on-failure -j2 \
    -L threads
}

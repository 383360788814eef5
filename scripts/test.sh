#!/usr/bin/env bash
# Prepares this machine (Debian 12), checks the formatting, builds the project in build/, runs every test against
# the four test stores, clang-tidy's checks on src and the package's, then the tests again in a sanitized build in
# build-asan/, the threaded ones with ThreadSanitizer in build-tsan/, then the fuzz targets for a short while each
# in build-fuzz/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"

# Steps started in the background while the script goes on, each with its output kept aside until it is joined.
# The tests that need the servers spend most of their time waiting on time-outs and restarts, so work bound by the
# processors (clang-tidy, a build) runs beside them.
beside_logs=$(mktemp -d)
declare -A beside_jobs=()
# A script that stops early stops what it started beside.
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
beside() {
  local name=$1
  shift
  (step "$@") >"$beside_logs/$name.log" 2>&1 &
  beside_jobs[$name]=$!
}

# Waits for a step that beside started: its output when it failed, which fails the script, else its time.
joined() {
  local log="$beside_logs/$1.log"
  if ! wait "${beside_jobs[$1]}"; then
    cat "$log" >&2
    return 1
  fi
  grep '^== ' "$log" >&2
}

# python3-openpyxl: the tests read the exported workbooks back with it; poppler-utils: they read the printed pages
# back, as text with pdftotext and as pictures with pdftoppm.
step install_packages "${build_packages[@]}" "${check_packages[@]}" xvfb xauth fonts-dejavu-core clang libclang-rt-14-dev \
  openssl lintian python3-openpyxl poppler-utils
step generate_locales
step bash "$here/teststores.sh" start
step check_format
# The builds that check keep line tables only (-g1): enough for every backtrace and sanitizer report, and less
# to compile and link than full debugging information.
step build_project build -DOSKAVET_UNITY=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
beside tidy check_tidy build-tidy
step run_tests build
step joined tidy
step check_package build
# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer; ThreadSanitizer's build beside their
# run, and the fuzz targets' beside ThreadSanitizer's run. Each run of tests has the sets of stores to itself.
step build_project build-asan -DOSKAVET_SANITIZE=ON -DOSKAVET_BENCHMARKS=OFF -DOSKAVET_UNITY=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
beside tsan build_tsan_tests
step run_tests build-asan
step joined tsan
beside fuzz build_fuzzers
step run_tsan_tests
step joined fuzz
step run_fuzzers

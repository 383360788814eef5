#!/usr/bin/env bash
# Prepares this machine (Debian 12), checks the formatting, builds the project in build/, runs every test against
# the four test stores, clang-tidy's checks on src and the package's, then the tests again in a sanitized build in
# build-asan/, the threaded ones with ThreadSanitizer in build-tsan/, then the fuzz targets for a short while each
# in build-fuzz/. Each build after the first runs beside the tests of the one before.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"

# Steps started in the background while the script goes on, each with its output kept aside until it is joined:
# a build, bound by the processors, beside tests that mostly wait on the servers' time-outs and restarts.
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

# Waits for a step that beside started: its output when it failed, which fails the script, else its times.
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
step build_project
# From here each build runs beside the tests of the build before it: a build is bound by the processors, while the
# tests that need the servers mostly wait on their time-outs and restarts. The sanitized build uses the four stores
# only once the plain tests are done, and ThreadSanitizer's once the sanitized ones are.
beside asan build_project build-asan -DOSKAVET_SANITIZE=ON -DOSKAVET_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
step run_tests build
step check_tidy build
step check_package build
joined asan
# The tests of the code that reads the stores on threads of their own, built with ThreadSanitizer, then the fuzz
# targets, built one after the other beside the sanitized tests.
build_tsan_and_fuzzers() {
  step build_tsan_tests
  step build_fuzzers
}
beside later build_tsan_and_fuzzers
# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
step run_tests build-asan
joined later
step run_tsan_tests
step run_fuzzers

#!/usr/bin/env bash
# Prepares this machine (Debian 12), checks the formatting, builds the project in build/, runs clang-tidy's checks
# on src and every test against the four test stores,
# then again in a sanitized build in build-asan/, the threaded ones with ThreadSanitizer in build-tsan/, then the
# fuzz targets for a short while each in build-fuzz/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"

# python3-openpyxl: the tests read the exported workbooks back with it; poppler-utils: they read the printed pages
# back, as text with pdftotext and as pictures with pdftoppm.
install_packages "${build_packages[@]}" "${check_packages[@]}" xvfb xauth fonts-dejavu-core clang libclang-rt-14-dev \
  openssl lintian python3-openpyxl poppler-utils
generate_locales
bash "$here/teststores.sh" start
check_format
build_project
check_tidy build
run_tests build
check_package build
# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer. Both runs use the four stores, so
# they run one after the other.
build_project build-asan -DOSKAVET_SANITIZE=ON -DOSKAVET_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
run_tests build-asan
# The tests of the code that reads the stores on threads of their own, built with ThreadSanitizer.
run_tsan_tests
run_fuzzers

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
step install_packages "${build_packages[@]}" "${check_packages[@]}" xvfb xauth fonts-dejavu-core clang libclang-rt-14-dev \
  openssl lintian python3-openpyxl poppler-utils
step generate_locales
step bash "$here/teststores.sh" start
step check_format
step build_project
step check_tidy build
step run_tests build
step check_package build
# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer. Both runs use the four stores, so
# they run one after the other.
step build_project build-asan -DOSKAVET_SANITIZE=ON -DOSKAVET_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
step run_tests build-asan
# The tests of the code that reads the stores on threads of their own, built with ThreadSanitizer.
step run_tsan_tests
step run_fuzzers

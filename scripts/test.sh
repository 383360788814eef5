#!/usr/bin/env bash
# Prepares this machine (Debian 12), builds the project in build/ and runs every test against the four test stores.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"

install_packages "${build_packages[@]}" xvfb xauth clang libclang-rt-14-dev
generate_locales
bash "$here/teststores.sh" start
build_project
# The tests mostly wait on the servers, so more of them run at once than there are cores.
xvfb-run -a ctest --test-dir "$here/../build" --output-on-failure -j4

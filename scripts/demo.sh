#!/usr/bin/env bash
# Prepares this machine (Debian 12), builds the program and starts the four test stores it reads.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/common.sh
source "$here/common.sh"

install_packages "${build_packages[@]}"
generate_locales
bash "$here/teststores.sh" start
build_project
echo "The four test stores are running; their settings are in $(bash "$here/teststores.sh" settings)."
echo "The window comes in a later version."

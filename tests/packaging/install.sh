#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built game into a temporary prefix and checks what lands where.
# Usage: install.sh CMAKE BUILD_DIR WORK_DIR VERSION
set -euo pipefail
source "$(dirname "$0")/lib.sh"

cmake=$1
build=$2
root=$3/install-root
version=$4
rm -rf "$root"
trap 'rm -rf "$root"' EXIT

"$cmake" --install "$build" --prefix "$root/usr" >/dev/null
check_tree "$root/usr" "$root" "$version"
echo "install: the $(documented_files | wc -l) files of docs/packaging.md's table in place"

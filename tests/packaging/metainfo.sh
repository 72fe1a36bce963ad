#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The build's software-centre description, as appstreamcli validates it strictly.
# Usage: metainfo.sh METAINFO
set -euo pipefail
source "$(dirname "$0")/lib.sh"

appstream_validate validate "$1" "$1"

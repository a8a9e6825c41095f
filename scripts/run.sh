#!/usr/bin/env bash
# Installs what is missing, builds Kestrom and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/build.sh"
exec "${KESTROM_BUILD_DIR:-$here/build}/bin/kestrom" "$@"

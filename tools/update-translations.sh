#!/usr/bin/env bash
# Brings the catalogues in translations/ up to date with the sources: new texts
# are added (unfinished), texts gone from the sources are dropped. Usage:
#   tools/update-translations.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target update_translations

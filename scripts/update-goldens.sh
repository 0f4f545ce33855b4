#!/usr/bin/env bash
# Rewrites the golden images of the drawing tests (tests/goldens/*.png) from
# what the asan build draws now.  The only way goldens change: look at every
# rewritten image (git diff --stat tests/goldens, then open them) before
# committing.  Usage: scripts/update-goldens.sh [ctest regex, default: Golden]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build --preset asan -j6
QZ_UPDATE_GOLDENS=1 ctest --preset asan -R "${1:-Golden}" --output-on-failure
git status --short tests/goldens

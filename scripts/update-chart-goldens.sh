#!/usr/bin/env bash
# Rewrites the chart drawing goldens (tests/goldens/charts/*.png) from what
# the asan build draws now.  Look at every rewritten image before committing
# (git status tests/goldens/charts, then open each one).
# Usage: scripts/update-chart-goldens.sh [ctest regex, default: the charts' goldens]
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/update-goldens.sh "${1:-^(ColumnGolden|Chart3DGolden|PolarChart|ChartGolden|ChartStart|AreaWindows)\.}"

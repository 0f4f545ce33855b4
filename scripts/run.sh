#!/usr/bin/env bash
# Installs what is needed, builds the release configuration and runs the utility.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target qztools
./build/release/shell/qztools -h

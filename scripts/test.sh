#!/usr/bin/env bash
# Installs what is needed, builds the sanitizer configuration and runs every test;
# then builds the fuzz targets with clang and gives each a short run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
bash scripts/fuzz.sh 10

#!/usr/bin/env bash
# Installs what is needed, builds the sanitizer configuration and runs every test
# (those labelled x11 on an Xvfb display of their own); then builds the fuzz
# targets with clang and gives each a short run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
. scripts/xvfb.sh
start_xvfb
trap stop_xvfb EXIT
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
bash scripts/fuzz.sh 10

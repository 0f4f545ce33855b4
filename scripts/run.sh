#!/usr/bin/env bash
# Installs what is needed, builds the release configuration, makes a sample
# database (a structure and a data file with a table of every field type,
# a tenth of its records deleted) and compacts it with the utility's
# unattended command line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target qztools qzsample
sample=build/release/sample
rm -rf "$sample"
./build/release/tests/fixtures/qzsample "$sample" --records=20000
./build/release/shell/qztools -compdata "$sample/Sample.QzB" "$sample/Sample.QzD" \
    "$sample/Compacted.QzD"
ls -l "$sample"

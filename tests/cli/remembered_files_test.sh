#!/usr/bin/env bash
# A structure and its data file lead to each other: after a compaction the
# new data file names its structure and the structure remembers the new data
# file.  Arguments: qzsample, qztools, a work folder (emptied first).
set -u
qzsample=$1 qztools=$2 work=$3
rm -rf "$work" && mkdir -p "$work/Data" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
# Without a display or a script the maintenance window is refused: this line
# says that a database was opened.
opened="the maintenance window needs a display"

"$qzsample" "$work" --records=50 >/dev/null || fail "qzsample"
out=$("$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/Data/N.QzD" 2>&1) ||
  fail "compaction: $out"

# The new data file alone leads to its structure (run from another folder).
out=$(cd / && "$qztools" "$work/Data/N.QzD" 2>&1)
echo "$out" | grep -q "$opened" || fail "the data file did not lead to its structure: $out"

# The structure alone opens the new data file, even with the old one gone.
mv "$work/Sample.QzD" "$work/Old.QzD"
out=$(cd / && "$qztools" "$work/Sample.QzB" 2>&1)
echo "$out" | grep -q "$opened" || fail "the structure did not open the new data file: $out"

# Without the remembered file the old name beside the structure is not
# there either: the program asks, and unattended nobody answers.
mv "$work/Data/N.QzD" "$work/Data/Gone.QzD"
out=$(cd / && "$qztools" "$work/Sample.QzB" 2>&1)
echo "$out" | grep -q "$opened" && fail "opened without a data file: $out"
echo "ok"

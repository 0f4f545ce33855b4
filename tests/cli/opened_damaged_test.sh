#!/usr/bin/env bash
# A data file that cannot be read as one (its table header block is out of
# reach) opens in a damaged state: the unattended compaction is refused with
# a line saying so and exit status 1, never "compacted" with fewer records.
# Arguments: qzsample, qztools, a work folder (emptied first).
set -u
qzsample=$1 qztools=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

"$qzsample" "$work" --records=100 >/dev/null || fail "qzsample"
"$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/First.QzD" 2>/dev/null ||
  fail "first compaction"
# The table-block address (32-bit at 8 of the header, the file's own order)
# pointed past the end of the file.
cp "$work/Sample.QzD" "$work/Cut.QzD"
printf '\xc0\xff\xff\x00' | dd of="$work/Cut.QzD" bs=1 seek=8 conv=notrunc 2>/dev/null
before=$(sha256sum <"$work/Cut.QzD")
out=$("$qztools" -compdata "$work/Sample.QzB" "$work/Cut.QzD" "$work/N.QzD" 2>&1)
rc=$?
[ $rc -eq 1 ] || fail "exit $rc, not 1: $out"
echo "$out" | grep -q "records 3, indexes 3, the data file cannot be read as one" ||
  fail "the damage is not named: $out"
echo "$out" | grep -q "compacted" && fail "reported compacted: $out"
[ ! -e "$work/N.QzD" ] || fail "a new data file was made"
[ "$(sha256sum <"$work/Cut.QzD")" = "$before" ] || fail "the damaged file changed"
echo "ok"

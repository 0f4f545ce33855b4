#!/usr/bin/env bash
# Holding the Command key (Control) while a database opens checks its
# structure first: the outcome is a line on standard error, the check log
# beside the structure holds the run, and the structure and its companion are
# left byte for byte as they were.  Arguments: qzsample, qztools, a work
# folder (emptied first).
set -u
qzsample=$1 qztools=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

"$qzsample" "$work" --records=20 >/dev/null || fail "qzsample"
# A first opening gives the structure its settings.
QZ_PLATFORM=headless "$qztools" "$work/Sample.QzB" >/dev/null 2>&1
cp "$work/Sample.QzB" "$work/before.QzB" || fail "copy"
printf 'down 5 5 control\nwait 1\n' >"$work/script"
out=$(QZ_PLATFORM=headless QZ_SCRIPT="$work/script" "$qztools" "$work/Sample.QzB" 2>&1)
echo "$out" | grep -q "The structure is sound." || fail "no outcome line: $out"
grep -q "Checking the tables and forms" "$work/QzTools Check Log.txt" || fail "the log lacks the run"
grep -q "Tables: 3 examined, 3 sound, 0 missing." "$work/QzTools Check Log.txt" ||
  fail "the log lacks the tables: $(cat "$work/QzTools Check Log.txt")"
cmp -s "$work/Sample.QzB" "$work/before.QzB" || fail "the structure changed"
[ -e "$work/Sample.RSR" ] && fail "a companion was made"

# Without the key no check runs.
rm "$work/QzTools Check Log.txt"
out=$(QZ_PLATFORM=headless "$qztools" "$work/Sample.QzB" 2>&1)
echo "$out" | grep -q "The structure is" && fail "a check ran without the key: $out"
echo "ok"

#!/usr/bin/env bash
# The compaction into a new data file made of segments, by a person, played
# by a script under the fixed clock: in the save dialog the person chooses
# the segment files' kind (the second of its list), names the first segment
# in the segments dialog that opens in its place, adds a second one with
# "Add..." and accepts.  The new data file and its second segment are made
# (the segment numbered 2 and named in the data file's segment table), the
# name given in the save dialog is not, and the database's data file is
# byte for byte as a run that only opens the database and quits leaves it.
# Arguments: qzsample, qztools, a work folder (emptied first).
set -u
qzsample=$1 qztools=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

# The maintenance window's content corner is at 229,138 on the 1024x768
# screen; the segments dialog opens over it.
COMPACT="719 389" QUIT="724 489" ADD="733 204" OK="741 432"
db="$work/db"
# One sample for both runs, copied afresh into the same folder before each:
# a sample made again would differ (its data file's stamp takes the clock).
"$qzsample" "$work/sample" --records=200 >/dev/null || fail "qzsample"
fresh() { rm -rf "$db" && cp -a "$work/sample" "$db" || fail "copy of the sample"; }
run() {  # run SCRIPT: the program on the sample structure, its output in $work/out
  QZ_TEST_CLOCK=0 QZ_SCREEN=1024x768 QZ_SCRIPT="$1" "$qztools" "$db/Sample.QzB" >"$work/out" 2>&1
}

# What opening the database and quitting leaves of its data file.
fresh
cat >"$work/quit" <<SCRIPT
wait 120
click $QUIT
wait 30
SCRIPT
run "$work/quit" || fail "quit run: $(cat "$work/out")"
cp "$db/Sample.QzD" "$work/opened.QzD"

fresh
cat >"$work/segments" <<SCRIPT
savekind 2 $db/Unused.QzD
save $db/Seg.QzD
save $db/Seg.QzS
wait 120
click $COMPACT
wait 120
click $ADD
wait 30
click $OK
wait 200
click $QUIT
wait 30
SCRIPT
run "$work/segments" || fail "segmented compaction run: $(cat "$work/out")"
[ -s "$db/Seg.QzD" ] || fail "no new data file: $(ls "$db")"
[ -s "$db/Seg.QzR" ] || fail "no companion of the new data file: $(ls "$db")"
[ -s "$db/Seg.QzS" ] || fail "no second segment: $(ls "$db")"
[ ! -e "$db/Unused.QzD" ] || fail "the save dialog's name was made"
# The second segment carries its number, 2, in the file's order.
[ "$(od -An -tu1 -N2 "$db/Seg.QzS" | tr -s ' ')" = " 2 0" ] || fail "Seg.QzS is not segment 2"
grep -q "Seg.QzS" "$db/Seg.QzD" || fail "the segment table does not name Seg.QzS"
ls "$db" | grep -q '^\.qz' && fail "working files left: $(ls -a "$db")"
cmp "$db/Sample.QzD" "$work/opened.QzD" || fail "the database's data file changed"
echo "PASS"

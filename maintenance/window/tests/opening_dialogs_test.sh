#!/usr/bin/env bash
# A person at the opening of a database whose data file needs answers,
# played by a script under the fixed clock.  A segment file that moved is
# named in an alert, then chosen in the open dialog, and the window opens;
# the next run finds it without asking.  So does a data file chosen in the
# open dialog.  A data file of the oldest layout is converted once the
# person agrees, after its rollback copy.  A data file whose header cannot be
# used is said in an alert, then its segments are defined in "selectsegs":
# a segment added (its file chosen in the save dialog), its size limit set
# to 5 MB, OK; the window tells of the damage, and Quit leaves the data file
# as it was, the new segment's file made.  The screens are compared with
# their goldens (the paths, which depend on the machine, left out).
# Arguments: qztools, screen_compare, the goldens' folder, a work folder
# (emptied first), compaction_inputs, old_layout.
set -u
qztools=$1 compare=$2 goldens=$3 work=$4 inputs=$5 old_layout=$6
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
"$inputs" "$work/in" >/dev/null || fail "compaction_inputs"

run() {  # run SCRIPT STRUCTURE: the program, its output in $work/out
  QZ_TEST_CLOCK=0 QZ_SCREEN=1024x768 QZ_SCRIPT="$1" "$qztools" "$2" \
    >"$work/out" 2>&1
}
same() {  # same SCREEN GOLDEN [MASKS...]
  local screen=$1 golden=$2
  shift 2
  [ -s "$screen" ] || fail "no screen $screen: $(cat "$work/out")"
  "$compare" "$screen" "$goldens/$golden" "$@" || fail "$screen is not its golden $golden"
}
# The maintenance window's segment path and the disk's free space.
WINDOW_MASKS="349,182,779,202 349,228,779,244"
QUIT="724 489"

# A segment file moved into a folder of its own.
db="$work/moved"
cp -r "$work/in/segments" "$db" && mkdir "$db/elsewhere" && mv "$db/Base2.QzS" "$db/elsewhere/" ||
  fail "no segments database"
cat >"$work/missing" <<SCRIPT
open $db/elsewhere/Base2.QzS
wait 120
dump $work/missing.png
key return
wait 120
dump $work/found.png
click $QUIT
wait 30
SCRIPT
run "$work/missing" "$db/Base.QzB" || fail "missing segment run: exit $?: $(cat "$work/out")"
same "$work/missing.png" missing_segment.png
# shellcheck disable=SC2086
same "$work/found.png" opened_segments.png $WINDOW_MASKS
cat >"$work/again" <<SCRIPT
wait 120
dump $work/again.png
click $QUIT
wait 30
SCRIPT
run "$work/again" "$db/Base.QzB" || fail "second run: exit $?: $(cat "$work/out")"
# shellcheck disable=SC2086
same "$work/again.png" opened_segments.png $WINDOW_MASKS

# A data file under another name: chosen in the open dialog, then
# remembered, so the next run opens it without asking.
db="$work/chosen"
cp -r "$work/in/sample" "$db" && mv "$db/Base.QzD" "$db/Other.QzD" || fail "no sample database"
cat >"$work/choose" <<SCRIPT
open $db/Other.QzD
wait 120
dump $work/chosen.png
click $QUIT
wait 30
SCRIPT
run "$work/choose" "$db/Base.QzB" || fail "data file choice run: exit $?: $(cat "$work/out")"
# shellcheck disable=SC2086
same "$work/chosen.png" opened_chosen.png $WINDOW_MASKS
run "$work/again" "$db/Base.QzB" || fail "run after the choice: exit $?: $(cat "$work/out")"
# shellcheck disable=SC2086
same "$work/again.png" opened_chosen.png $WINDOW_MASKS

# A data file of the oldest layout (version 0): "ConvertDatafile" asks;
# Cancel leaves it as it was, Convert makes the rollback copy and converts
# it (version 3 at 22), and the window opens.
db="$work/old"
cp -r "$work/in/sample" "$db" && "$old_layout" "$db/Base.QzD" || fail "no version-0 data file"
old=$(md5sum <"$db/Base.QzD")
CONVERT_CANCEL="523 308"
cat >"$work/refuse" <<SCRIPT
wait 120
dump $work/convert.png
click $CONVERT_CANCEL
wait 60
SCRIPT
run "$work/refuse" "$db/Base.QzB"
same "$work/convert.png" convert_asked.png
[ "$(md5sum <"$db/Base.QzD")" = "$old" ] || fail "a refused conversion changed the data file"
ls "$db" | grep -q rollback && fail "a refused conversion made a rollback copy"
cat >"$work/convert" <<SCRIPT
wait 120
key return
wait 120
dump $work/converted.png
click $QUIT
wait 30
SCRIPT
run "$work/convert" "$db/Base.QzB" || fail "conversion run: exit $?: $(cat "$work/out")"
# shellcheck disable=SC2086
same "$work/converted.png" opened_converted.png $WINDOW_MASKS
[ "$(od -An -tu2 -j22 -N2 "$db/Base.QzD" | tr -d ' ')" = 3 ] || fail "not converted"
ls "$db" | grep -q "^Base.QzD.*rollback$" || fail "no rollback copy: $(ls "$db")"

# A data file whose header names a layout that does not exist (version 99).
db="$work/header"
cp -r "$work/in/sample" "$db" || fail "no sample database"
printf '\x63\x00' | dd of="$db/Base.QzD" bs=1 seek=22 conv=notrunc 2>/dev/null || fail "dd"
before=$(md5sum <"$db/Base.QzD")
ADD="734 212" AT_MOST="244 404" LIMIT="464 404" SET="634 404" SEGMENTS_OK="741 440"
DAMAGES_QUIT="328 428"
cat >"$work/segments" <<SCRIPT
save $db/Base2.QzS
wait 120
dump $work/unusable.png
key return
wait 120
dump $work/segments.png
click $ADD
wait 60
click $AT_MOST
wait 10
click $LIMIT
wait 10
text 5
wait 10
click $SET
wait 60
dump $work/limited.png
click $SEGMENTS_OK
wait 120
dump $work/damages.png
click $DAMAGES_QUIT
wait 30
SCRIPT
run "$work/segments" "$db/Base.QzB" || fail "segments run: exit $?: $(cat "$work/out")"
# The list's lines are paths of this machine.
LIST_MASK="234,194,658,334"
same "$work/unusable.png" header_unusable.png
same "$work/segments.png" select_segments.png $LIST_MASK
same "$work/limited.png" select_segments_limited.png $LIST_MASK
same "$work/damages.png" unusable_damages.png
[ "$(md5sum <"$db/Base.QzD")" = "$before" ] || fail "the data file was changed"
[ -s "$db/Base2.QzS" ] || fail "no new segment file: $(ls "$db")"
echo ok

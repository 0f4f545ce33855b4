#!/usr/bin/env bash
# A person at the maintenance window, played by a script under the fixed
# clock: the window's statistics page, "Check all" with its report, the data
# compaction into a new file chosen in the save dialog, "Other database" back
# to the database choice, "Quit" with status 0; and without a display or a
# script the window is refused, naming QZ_PLATFORM=x11.  The screens are
# compared with their goldens (the disk's free space and the paths, which
# depend on the machine, left out).
# Arguments: qzsample, qztools, screen_compare, the goldens' folder, a work
# folder (emptied first), compaction_inputs (databases with indexes).
set -u
qzsample=$1 qztools=$2 compare=$3 goldens=$4 work=$5 inputs=$6
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

# The window's objects on the 1024x768 screen: its content's corner is at
# 229,138.
at() { echo "$((229 + $1)) $((138 + $2))"; }
CHECK_ALL=$(at 75 251) COMPACT=$(at 490 251) QUIT=$(at 495 351) REOPEN=$(at 365 351)
BACK=$(at 65 351) PAGE_STRUCTURE=$(at 170 20)
# What differs from machine to machine: the segment's path, the disk's free
# space, the structure's path.
MASKS="349,182,779,202 349,228,779,244 349,184,779,200"

db="$work/db"
fresh() { rm -rf "$db" && "$qzsample" "$db" --records=200 >/dev/null || fail "qzsample"; }
run() {  # run SCRIPT: the program on the sample structure, its output in $work/out
  QZ_TEST_CLOCK=0 QZ_SCREEN=1024x768 QZ_SCRIPT="$1" "$qztools" "$db/Sample.QzB" >"$work/out" 2>&1
}
same() {  # same SCREEN GOLDEN
  [ -s "$1" ] || fail "no screen $1: $(cat "$work/out")"
  # shellcheck disable=SC2086
  "$compare" "$1" "$goldens/$2" $MASKS || fail "$1 is not its golden $2"
}

# The statistics, then a check of all the data with its report, then Quit.
fresh
# Return on the report draws nothing of the page it replaced (the button
# clicked there, which kept the focus).
cat >"$work/check" <<SCRIPT
wait 120
dump $work/statistics.png
click $CHECK_ALL
wait 120
key return
wait 20
dump $work/report.png
click $BACK
wait 30
dump $work/statistics_checked.png
click $PAGE_STRUCTURE
wait 30
dump $work/structure.png
click $QUIT
wait 30
SCRIPT
run "$work/check"
rc=$?
[ $rc -eq 0 ] || fail "Quit: exit $rc: $(cat "$work/out")"
same "$work/statistics.png" maintain_statistics.png
same "$work/report.png" maintain_check_report.png
# A check that found nothing changes none of the figures: the ones shown at
# the opening already count the blocks the opening allocated in memory.
# shellcheck disable=SC2086
# The pointer (at the corner, then at Back) and the bottom row of buttons are
# masked: only the page's figures are compared.
"$compare" "$work/statistics_checked.png" "$work/statistics.png" $MASKS 0,0,24,32 \
  $((229 + 0)),$((138 + 331)),$((229 + 566)),$((138 + 381)) ||
  fail "the statistics after a check differ from those at the opening"
same "$work/structure.png" maintain_structure.png
grep -q "No damage" "$db/QzTools Check Log.txt" || fail "the check is not in the log"

# The compaction: the new data file chosen in the save dialog.
fresh
cat >"$work/compact" <<SCRIPT
save $db/Compacted.QzD
wait 120
click $COMPACT
wait 120
dump $work/compacted.png
click $QUIT
wait 30
SCRIPT
run "$work/compact" || fail "compaction run: $(cat "$work/out")"
[ -s "$db/Compacted.QzD" ] || fail "no new data file: $(ls "$db")"
[ -s "$db/Sample.QzD" ] || fail "the old data file is gone"
same "$work/compacted.png" maintain_compacted.png

# Other database: the database choice comes back and opens the same one.
fresh
cat >"$work/reopen" <<SCRIPT
open $db/Sample.QzB
wait 120
click $REOPEN
wait 200
dump $work/reopened.png
click $QUIT
wait 30
SCRIPT
run "$work/reopen" || fail "reopen run: $(cat "$work/out")"
same "$work/reopened.png" maintain_reopened.png

# "Preferences" on the tools page: "Stop after" with 5 typed and OK; the
# dialog opened again shows the limit, and so does the next run, which reads
# it from the structure's companion ('TOOL' 128).
fresh
PAGE_TOOLS=$(at 258 20) PREFERENCES=$(at 275 91) STOP_AFTER="340 286" LIMIT="562 286" PREFS_OK="634 322"
cat >"$work/prefs" <<SCRIPT
wait 120
click $PAGE_TOOLS
wait 30
click $PREFERENCES
wait 60
click $STOP_AFTER
wait 20
click $LIMIT
wait 10
text 5
wait 10
click $PREFS_OK
wait 60
click $PREFERENCES
wait 60
dump $work/prefs_again.png
click $PREFS_OK
wait 30
click $QUIT
wait 30
SCRIPT
run "$work/prefs" || fail "preferences run: exit $?: $(cat "$work/out")"
same "$work/prefs_again.png" maintain_preferences.png
cat >"$work/prefs_next" <<SCRIPT
wait 120
click $PAGE_TOOLS
wait 30
click $PREFERENCES
wait 60
dump $work/prefs_next.png
click $PREFS_OK
wait 30
click $QUIT
wait 30
SCRIPT
run "$work/prefs_next" || fail "preferences' next run: exit $?: $(cat "$work/out")"
same "$work/prefs_next.png" maintain_preferences.png

# "Check tables": the tables chosen, all at first; a click on the second
# row leaves it out, then the check of the first.
fresh
CHECK_TABLES=$(at 215 251) CHECK_CHOSEN="620 449" SECOND_TABLE="412 237"
cat >"$work/tables" <<SCRIPT
wait 120
click $CHECK_TABLES
wait 60
click $SECOND_TABLE
wait 20
dump $work/select_tables.png
click $CHECK_CHOSEN
wait 120
dump $work/tables_report.png
click $QUIT
wait 30
SCRIPT
run "$work/tables" || fail "tables check run: $(cat "$work/out")"
same "$work/select_tables.png" maintain_select_tables.png
same "$work/tables_report.png" maintain_tables_report.png

# "Sort a table": the table chosen in its list, then the Order By dialog: a
# field added, its arrow turned to descending, and the sort; the report says
# so, the data file is rewritten and a check afterwards finds no damage.
fresh
cp "$db/Sample.QzD" "$work/unsorted.QzD"
PAGE_TOOLS=$(at 258 20) SORT=$(at 94 90) CHOSEN_TABLE="412 221" CHOOSER_SORT="603 448"
FIELD_AMOUNT="292 241" ADD_FIELD="478 264" ARROW="768 221" ORDER_SORT="746 436"
PAGE_DATA=$(at 15 20)
cat >"$work/sort" <<SCRIPT
wait 120
click $PAGE_TOOLS
wait 30
click $SORT
wait 60
click $CHOSEN_TABLE
wait 20
dump $work/sort_chooser.png
click $CHOOSER_SORT
wait 60
click $FIELD_AMOUNT
wait 10
click $ADD_FIELD
wait 20
click $ARROW
wait 20
dump $work/order_by.png
click $ORDER_SORT
wait 120
dump $work/sorted.png
click $BACK
wait 30
click $PAGE_DATA
wait 30
click $CHECK_ALL
wait 120
click $QUIT
wait 30
SCRIPT
run "$work/sort" || fail "sort run: exit $?: $(cat "$work/out")"
same "$work/sort_chooser.png" maintain_sort_chooser.png
same "$work/order_by.png" maintain_order_by.png
same "$work/sorted.png" maintain_sorted.png
cmp -s "$db/Sample.QzD" "$work/unsorted.QzD" && fail "the sort left the data file as it was"
grep -q "No damage" "$db/QzTools Check Log.txt" || fail "no sound check after the sort"

# The Order By dialog by keys and double clicks: a double click on a field
# appends it, Delete removes the chosen criterion; then Cancel.
fresh
FIELD_NAME="292 221" FIRST_CRITERION="640 221" ORDER_CANCEL="660 436"
cat >"$work/sort_keys" <<SCRIPT
wait 120
click $PAGE_TOOLS
wait 30
click $SORT
wait 60
click $CHOSEN_TABLE
wait 20
click $CHOOSER_SORT
wait 60
dclick $FIELD_NAME
wait 20
dclick $FIELD_AMOUNT
wait 20
click $FIRST_CRITERION
wait 10
key delete
wait 20
dump $work/order_by_keys.png
click $ORDER_CANCEL
wait 60
click $QUIT
wait 30
SCRIPT
run "$work/sort_keys" || fail "sort by keys run: exit $?: $(cat "$work/out")"
same "$work/order_by_keys.png" maintain_order_by_keys.png

# Escape cancels a dialog as its Cancel button does: the sort chooser, then
# Order By; each time the Tools page is back, and then Quit ends the run.
fresh
cat >"$work/escape" <<SCRIPT
wait 120
click $PAGE_TOOLS
wait 30
click $SORT
wait 60
key escape
wait 30
dump $work/escape_chooser.png
click $SORT
wait 60
click $CHOSEN_TABLE
wait 20
click $CHOOSER_SORT
wait 60
key escape
wait 60
dump $work/escape_order_by.png
click $QUIT
wait 30
SCRIPT
run "$work/escape" || fail "escape run: exit $?: $(cat "$work/out")"
same "$work/escape_chooser.png" maintain_escape_chooser.png
same "$work/escape_order_by.png" maintain_escape_order_by.png

# The Order By dialog by drag and drop: a field dropped below the criteria
# is appended, one dropped on the first criterion goes before it; the second
# criterion dragged onto the top of the first moves before it.  Then Cancel.
# (The presses are more than a double click's time apart.)
fresh
CRITERIA_BELOW="640 330" SECOND_CRITERION="640 241" FIRST_CRITERION_TOP="640 214"
cat >"$work/sort_drag" <<SCRIPT
wait 120
click $PAGE_TOOLS
wait 30
click $SORT
wait 60
click $CHOSEN_TABLE
wait 20
click $CHOOSER_SORT
wait 60
drag $FIELD_NAME $CRITERIA_BELOW 8
wait 60
drag $FIELD_AMOUNT $FIRST_CRITERION 8
wait 60
dump $work/order_by_dropped.png
drag $SECOND_CRITERION $FIRST_CRITERION_TOP 8
wait 60
dump $work/order_by_moved.png
click $ORDER_CANCEL
wait 60
click $QUIT
wait 30
SCRIPT
run "$work/sort_drag" || fail "sort by drag run: exit $?: $(cat "$work/out")"
same "$work/order_by_dropped.png" maintain_order_by_dropped.png
same "$work/order_by_moved.png" maintain_order_by_moved.png

# "Check indexes" on a database with indexes: the tables by name with
# their indexed fields; a click on the second table shows its one index, a
# click on its mark leaves it out, a click on the first table's mark leaves
# out all of that table's.  With none chosen the check cannot start; "All"
# chooses them again and the check runs.
"$inputs" "$work/inputs" >/dev/null || fail "compaction_inputs"
CHECK_INDEXES=$(at 355 251) SECOND_ROW="412 236" FIELD_MARK="526 216" TABLE_MARK="316 216"
ALL_INDEXES="350 417" CHECK_CHOSEN_INDEXES="674 451"
cat >"$work/indexes" <<SCRIPT
wait 200
click $CHECK_INDEXES
wait 60
dump $work/select_indexes.png
click $SECOND_ROW
wait 20
click $FIELD_MARK
wait 20
click $TABLE_MARK
wait 20
dump $work/select_no_index.png
click $CHECK_CHOSEN_INDEXES
wait 20
click $ALL_INDEXES
wait 20
click $CHECK_CHOSEN_INDEXES
wait 200
click $QUIT
wait 30
SCRIPT
QZ_TEST_CLOCK=0 QZ_SCREEN=1024x768 QZ_SCRIPT="$work/indexes" "$qztools" "$work/inputs/sample/Base.QzB" \
  >"$work/out" 2>&1 || fail "indexes run: exit $?: $(cat "$work/out")"
# The dialog covers the window's machine-dependent figures but their right
# ends.
MASKS="722,182,787,202 722,228,787,244"
same "$work/select_indexes.png" maintain_select_indexes.png
same "$work/select_no_index.png" maintain_select_no_index.png
MASKS="349,182,779,202 349,228,779,244 349,184,779,200"
grep -q "No damage" "$work/inputs/sample/QzTools Check Log.txt" || fail "the index check is not in the log"

# The menus: the command key of the pages menu shows the structure page,
# "Show Clipboard" chosen in the edit menu opens the clipboard window, its
# close box closes it, and
# the command key of Quit ends the run before the last dump.
fresh
EDIT_MENU="99 29" SHOW_CLIPBOARD="140 191"
cat >"$work/menus" <<SCRIPT
wait 120
key 2 control
wait 30
drag $EDIT_MENU $SHOW_CLIPBOARD
wait 30
dump $work/menus.png
click 64 79
wait 30
dump $work/clipboard_closed.png
key q control
wait 60
dump $work/after_menu_quit.png
SCRIPT
run "$work/menus" || fail "menus run: exit $?: $(cat "$work/out")"
same "$work/menus.png" maintain_menus.png
same "$work/clipboard_closed.png" maintain_clipboard_closed.png
[ -e "$work/after_menu_quit.png" ] && fail "the Quit command key did not end the run"

# "Check all" on record damage (compaction_inputs' damaged database: three
# record blocks that no longer match their slots) opens the registered
# damage; "Repair" there rebuilds the data file into the file chosen, and a
# second check finds no damage.
damaged="$work/inputs/damaged"
DETAILS_X=678 DETAILS_REPAIR="678 436"
cat >"$work/damaged" <<SCRIPT
save $damaged/Repaired.QzD
wait 200
click $CHECK_ALL
wait 300
dump $work/damage_details.png
click $DETAILS_REPAIR
wait 300
dump $work/damage_repaired.png
click $BACK
wait 30
click $CHECK_ALL
wait 300
click $QUIT
wait 30
SCRIPT
QZ_TEST_CLOCK=0 QZ_SCREEN=1024x768 QZ_SCRIPT="$work/damaged" "$qztools" "$damaged/Base.QzB" \
  >"$work/out" 2>&1 || fail "damaged run: exit $?: $(cat "$work/out")"
same "$work/damage_details.png" maintain_damage_details.png
same "$work/damage_repaired.png" maintain_damage_repaired.png
[ -s "$damaged/Repaired.QzD" ] || fail "no repaired data file: $(ls "$damaged")"
# The log's lines end with CR LF.
[ "$(tail -1 "$damaged/QzTools Check Log.txt" | tr -d '\r')" = "No damage was found." ] ||
  fail "the check after the repair: $(tail -3 "$damaged/QzTools Check Log.txt")"

# "Check all" on index damage (compaction_inputs' badindex: the root page of
# its first index holds an entry count no page can hold) opens the
# registered damage with both its parts, the records' and the indexes';
# "Close", then "Repair all" rebuilds the index, and a check afterwards
# finds no damage.
badindex="$work/inputs/badindex"
DETAILS_CLOSE="$((DETAILS_X - 110)) 436" REPAIR_ALL=$(at 75 281)
cat >"$work/badindex" <<SCRIPT
wait 200
click $CHECK_ALL
wait 300
dump $work/index_damage_details.png
click $DETAILS_CLOSE
wait 60
click $BACK
wait 30
click $REPAIR_ALL
wait 300
click $BACK
wait 30
click $CHECK_ALL
wait 300
click $QUIT
wait 30
SCRIPT
QZ_TEST_CLOCK=0 QZ_SCREEN=1024x768 QZ_SCRIPT="$work/badindex" "$qztools" "$badindex/Base.QzB" \
  >"$work/out" 2>&1 || fail "index damage run: exit $?: $(cat "$work/out")"
same "$work/index_damage_details.png" maintain_index_damage_details.png
[ "$(tail -1 "$badindex/QzTools Check Log.txt" | tr -d '\r')" = "No damage was found." ] ||
  fail "the check after the repair: $(tail -5 "$badindex/QzTools Check Log.txt")"

# The structure check from the window: its dialog, "Run", the outcome.
fresh
STRUCTURE_CHECK=$(at 75 251) RUN=$(echo "$((274 + 410)) $((148 + 321))")
cat >"$work/structure" <<SCRIPT
wait 120
click $PAGE_STRUCTURE
wait 30
click $STRUCTURE_CHECK
wait 60
dump $work/structure_check.png
click $RUN
wait 200
dump $work/structure_outcome.png
click $RUN
wait 60
click $QUIT
wait 30
SCRIPT
run "$work/structure" || fail "structure check run: $(cat "$work/out")"
same "$work/structure_check.png" maintain_structure_check.png
same "$work/structure_outcome.png" maintain_structure_outcome.png
grep -q "The resource map is sound" "$db/QzTools Check Log.txt" || fail "the check is not in the log"

# A data file not closed cleanly (its flush state, byte 4, left at 6): the
# damages window comes first.  Quit there ends the program, changes no file
# and leaves the mark; Repair asks before the rebuild from the record tags,
# rebuilds into the file chosen (closed cleanly), and "Other tools" goes on to
# the maintenance window.
DAMAGES_QUIT="329 429" DAMAGES_REPAIR="689 429" DAMAGES_OTHER="574 429" YES="654 329"
unclean() { fresh && printf '\x06' | dd of="$db/Sample.QzD" bs=1 seek=4 conv=notrunc 2>/dev/null; }
unclean
cat >"$work/damages_quit" <<SCRIPT
wait 120
dump $work/damages.png
click $DAMAGES_QUIT
wait 30
SCRIPT
run "$work/damages_quit" || fail "damages quit: exit $?: $(cat "$work/out")"
same "$work/damages.png" maintain_damages.png
[ "$(ls "$db"/*.QzD)" = "$db/Sample.QzD" ] || fail "Quit repaired something: $(ls "$db")"
# The mark stays until a check or a repair clears it.
state=$(od -An -tu1 -j4 -N1 "$db/Sample.QzD" | tr -d ' ')
[ "$state" = 6 ] || fail "Quit left the data file marked $state, not 6 (not closed cleanly)"
grep -q "no database was opened" "$work/out" && fail "Quit went back to the database choice"

unclean
cat >"$work/damages_repair" <<SCRIPT
save $db/Rebuilt.QzD
wait 120
click $DAMAGES_REPAIR
wait 60
dump $work/damages_ask.png
click $YES
wait 200
dump $work/damages_repaired.png
click $DAMAGES_OTHER
wait 120
click $QUIT
wait 30
SCRIPT
run "$work/damages_repair" || fail "damages repair: exit $?: $(cat "$work/out")"
same "$work/damages_ask.png" maintain_damages_ask.png
same "$work/damages_repaired.png" maintain_damages_repaired.png
[ -s "$db/Rebuilt.QzD" ] || fail "no rebuilt data file: $(ls "$db")"
state=$(od -An -tu1 -j4 -N1 "$db/Rebuilt.QzD" | tr -d ' ')
[ "$state" = 0 ] || fail "the rebuilt data file is marked $state, not closed cleanly"

# A segment chosen in the segment pop-up (compaction_inputs' segments: the
# data file and two segment files of 17 K): its own figures are shown, not
# those of the data file, and the size pop-up names the same row.
SEGMENT_POPUP="500 192" THIRD_SEGMENT="480 225"
cat >"$work/segment" <<SCRIPT
wait 120
down $SEGMENT_POPUP
wait 10
move $THIRD_SEGMENT
wait 10
up $THIRD_SEGMENT
wait 30
dump $work/segment_chosen.png
click $QUIT
wait 30
SCRIPT
QZ_TEST_CLOCK=0 QZ_SCREEN=1024x768 QZ_SCRIPT="$work/segment" "$qztools" \
  "$work/inputs/segments/Base.QzB" >"$work/out" 2>&1 || fail "segment run: $(cat "$work/out")"
same "$work/segment_chosen.png" maintain_segment_chosen.png

# A frame remembered smaller than the window (WIN.INI of this run's own
# settings folder): the frame grows to hold the whole window, so that Quit,
# beyond the remembered frame, is reached and ends the run before the last
# dump; the grown frame is the one remembered.
fresh
ini="${XDG_CONFIG_HOME:?}/QzTools/WIN.INI"
mkdir -p "$(dirname "$ini")" && printf '[Qz]\nMDI=0 0 640 450\n' >"$ini"
cat >"$work/small_frame" <<SCRIPT
wait 120
dump $work/small_frame.png
click $QUIT
wait 60
dump $work/after_quit.png
SCRIPT
run "$work/small_frame" || fail "small frame run: exit $?: $(cat "$work/out")"
same "$work/small_frame.png" maintain_small_frame.png
[ -e "$work/after_quit.png" ] && fail "Quit was not reached in the small frame"
grep -q '^MDI=0 0 805 510' "$ini" || fail "the grown frame is not remembered: $(cat "$ini")"
rm -f "$ini"

# Headless without a script nobody can answer the window.
fresh
out=$(QZ_PLATFORM=headless "$qztools" "$db/Sample.QzB" 2>&1)
echo "$out" | grep -q "QZ_PLATFORM=x11" || fail "no refusal naming QZ_PLATFORM=x11: $out"
echo ok

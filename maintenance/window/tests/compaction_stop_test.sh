#!/usr/bin/env bash
# Stop in the compaction's progress window, clicked by a person, played by a
# script.  The progress window opens once the compaction has run for a
# second, so the run uses the real clock (under the fixed clock no time passes
# while the compaction works, and the window never opens) on a database of
# large values, whose compaction takes several seconds.  The script waits for
# the progress window to show over the Stop button's place, then for one
# more look at the screen (the window behind drawn inactive by then), and
# clicks: the window takes every click waiting at each of its draws, so the
# click lands however fast or loaded the machine is.  The progress window
# shows with its bar (masked: how far it got depends on the machine); after
# Stop the maintenance window is back, the data file and the structure are
# byte for byte as they were, and the new data file and its companion are
# gone.
# Arguments: qzsample, qztools, screen_compare, the goldens' folder, a work
# folder (emptied first).
set -u
qzsample=$1 qztools=$2 compare=$3 goldens=$4 work=$5
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
db="$work/large"
"$qzsample" "$db" --records=1200 --value-bytes=30000 >/dev/null || fail "qzsample"
run() {  # run SCRIPT: the program on the database, its output in $work/out
  QZ_SCREEN=1024x768 QZ_SCRIPT="$1" "$qztools" "$db/Sample.QzB" >"$work/out" 2>&1
}
same() {  # same SCREEN GOLDEN [MASKS...]
  local screen=$1 golden=$2
  shift 2
  [ -s "$screen" ] || fail "no screen $screen: $(cat "$work/out")"
  "$compare" "$screen" "$goldens/$golden" "$@" || fail "$screen is not its golden $golden"
}
COMPACT="719 389" STOP="511 169" QUIT="724 489"

# A first opening writes what every opening keeps; from then on the files
# stay as they are.
printf 'wait 300\nclick %s\nwait 30\n' "$QUIT" >"$work/settle"
run "$work/settle" || fail "first run: exit $?: $(cat "$work/out")"
md5sum "$db/Sample.QzB" "$db/Sample.QzD" >"$work/before.md5"

cat >"$work/stop" <<SCRIPT
save $db/Compacted.QzD
wait 300
click $COMPACT
await $STOP
wait 1
click $STOP
dump $work/progress.png
wait 300
dump $work/stopped.png
click $QUIT
wait 30
SCRIPT
run "$work/stop" || fail "stop run: exit $?: $(cat "$work/out")"
# The bar, and the window's segment path and disk space behind it.
same "$work/progress.png" compaction_progress.png 362,124,662,140 349,182,779,202 349,228,779,244
same "$work/stopped.png" compaction_stopped.png 349,182,779,202 349,228,779,244
md5sum -c --quiet "$work/before.md5" || fail "the stopped compaction changed the database"
ls "$db"/Compacted.* 2>/dev/null && fail "the stopped compaction left its new files"
echo ok

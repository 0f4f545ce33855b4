#!/usr/bin/env bash
# A file dropped on the program before the database choice is taken as a
# launch document when it is one of the program's types (its structure
# opens); another file is ignored and the choice is asked as usual.
# Arguments: qzsample, qztools, a work folder (emptied first).
set -u
qzsample=$1 qztools=$2 work=$3
rm -rf "$work" && mkdir -p "$work/config" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
# A database that opens gets a heading in its check log (the maintenance
# window then opens and, the script run out, the run ends).
log="$work/QzTools Check Log.txt"
"$qzsample" "$work" --records=10 >/dev/null || fail "qzsample"
echo "notes" >"$work/notes.txt"
run() {
  printf 'drop %s\ncancel\n' "$1" >"$work/script"
  XDG_CONFIG_HOME="$work/config" QZ_PLATFORM=headless QZ_TEST_CLOCK=0 QZ_SCRIPT="$work/script" \
    "$qztools" >"$work/out" 2>&1
}

run "$work/Sample.QzB" || fail "exit $?: $(cat "$work/out")"
grep -q "Check of Sample.QzB" "$log" || fail "the dropped structure did not open: $(cat "$work/out")"
rm -f "$log"

run "$work/notes.txt"
rc=$?
[ $rc -eq 0 ] || fail "a dropped text file: exit $rc: $(cat "$work/out")"
[ -e "$log" ] && fail "a text file opened a database: $(cat "$work/out")"
echo ok

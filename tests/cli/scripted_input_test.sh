#!/usr/bin/env bash
# The program's start-up takes its input from QZ_SCRIPT under the fixed clock
# of QZ_TEST_CLOCK: a script's screen dump shows the main frame; a bad line or
# a missing script ends the run with a message naming it.  Arguments:
# qztools, a work folder (emptied first).
set -u
qztools=$1 work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

printf 'dump %s/screen.png\nwait 2\n' "$work" >"$work/script"
QZ_PLATFORM=headless QZ_TEST_CLOCK=0 QZ_SCRIPT="$work/script" "$qztools" >"$work/out" 2>&1
[ -s "$work/screen.png" ] || fail "no screen dump: $(cat "$work/out")"
head -c 8 "$work/screen.png" | od -An -c | grep -q 'P   N   G' || fail "the dump is not a PNG"
# The frame's caption (light grey) is there, not the bare desktop alone: the
# PNG of a screen of one colour is far smaller.
[ "$(stat -c %s "$work/screen.png")" -gt 4000 ] || fail "the dump shows no main frame"

printf 'wait 1\nclick 10\n' >"$work/bad"
QZ_SCRIPT="$work/bad" "$qztools" >"$work/out" 2>&1
rc=$?
[ $rc -eq 2 ] || fail "a bad script: exit $rc"
grep -q "script line 2" "$work/out" || fail "the message names no line: $(cat "$work/out")"

QZ_SCRIPT="$work/none" "$qztools" >"$work/out" 2>&1
[ $? -eq 2 ] && grep -q "$work/none" "$work/out" || fail "a missing script: $(cat "$work/out")"
QZ_TEST_CLOCK=soon "$qztools" >"$work/out" 2>&1
[ $? -eq 2 ] && grep -q QZ_TEST_CLOCK "$work/out" || fail "a bad clock: $(cat "$work/out")"
echo ok

#!/usr/bin/env bash
# The back end's choice at the program's start: QZ_PLATFORM=x11 without a
# display and a QZ_PLATFORM or QZ_SCREEN it does not know end the run with a
# message naming the variable; QZ_SCREEN sizes the screen QZ_DUMP_SCREEN
# writes.  Arguments: qztools, a work folder (emptied first).
set -u
qztools=$1 work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

env -u DISPLAY QZ_PLATFORM=x11 "$qztools" >"$work/out" 2>&1
rc=$?
[ $rc -ne 0 ] || fail "x11 without a display: exit 0"
grep -q DISPLAY "$work/out" && grep -q QZ_PLATFORM "$work/out" ||
  fail "the message names neither DISPLAY nor QZ_PLATFORM: $(cat "$work/out")"

QZ_PLATFORM=console "$qztools" >"$work/out" 2>&1
[ $? -eq 2 ] && grep -q QZ_PLATFORM "$work/out" || fail "an unknown back end: $(cat "$work/out")"
QZ_PLATFORM=headless QZ_SCREEN=big "$qztools" >"$work/out" 2>&1
[ $? -eq 2 ] && grep -q QZ_SCREEN "$work/out" || fail "a bad screen size: $(cat "$work/out")"

# Headless with nothing named and no script, nobody chooses a database: the
# run ends at once, saying so.
mkdir -p "$work/config"
XDG_CONFIG_HOME="$work/config" QZ_PLATFORM=headless timeout 60 "$qztools" >"$work/out" 2>&1
rc=$?
[ $rc -eq 0 ] && grep -q "no database was opened.*-compdata" "$work/out" ||
  fail "headless without a database: exit $rc: $(cat "$work/out")"

QZ_PLATFORM=headless QZ_SCREEN=640x480 QZ_DUMP_SCREEN="$work/screen.png" "$qztools" >"$work/out" 2>&1
[ -s "$work/screen.png" ] || fail "no screen dump: $(cat "$work/out")"
# The PNG's header: 640 by 480.
size=$(od -An -tu1 -j16 -N8 "$work/screen.png" | tr -s ' ')
[ "$size" = " 0 0 2 128 0 0 1 224" ] || fail "the dump is not 640x480: $size"
echo ok

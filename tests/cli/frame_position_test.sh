#!/usr/bin/env bash
# An interactive run puts the main frame at the rectangle WIN.INI remembers
# when it lies in the work area (else the whole work area); cancelling the
# database choice ends the run with status 0 and the frame's rectangle
# written back.  Arguments: qztools, a work folder (emptied first).
set -u
qztools=$1 work=$2
rm -rf "$work" && mkdir -p "$work/config/QzTools" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
ini="$work/config/QzTools/WIN.INI"
run() {
  printf 'cancel\n' >"$work/script"
  XDG_CONFIG_HOME="$work/config" QZ_PLATFORM=headless QZ_TEST_CLOCK=0 QZ_SCRIPT="$work/script" \
    QZ_DUMP_SCREEN="$work/screen.png" "$qztools" >"$work/out" 2>&1
}

printf '[Windows]\nload=\n[Qz]\nMDI=100 80 900 700\n' >"$ini"
run
rc=$?
[ $rc -eq 0 ] || fail "cancelled choice: exit $rc: $(cat "$work/out")"
grep -qx 'MDI=100 80 900 700' "$ini" || fail "the rectangle was not kept: $(cat "$ini")"
grep -qx 'load=' "$ini" || fail "the other keys were lost: $(cat "$ini")"

# Off the work area (1024 by 738): the frame takes the work area, which is
# what is remembered next.
printf '[Qz]\nMDI=-5 10 900 700\n' >"$ini"
run || fail "exit $?: $(cat "$work/out")"
grep -qx 'MDI=0 0 1024 738' "$ini" || fail "not the work area: $(cat "$ini")"

# Three numbers only: the work area as well.
printf '[Qz]\nMDI=100 80 900\n' >"$ini"
run || fail "exit $?: $(cat "$work/out")"
grep -qx 'MDI=0 0 1024 738' "$ini" || fail "three numbers: $(cat "$ini")"
echo ok

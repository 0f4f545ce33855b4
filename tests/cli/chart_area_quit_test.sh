#!/usr/bin/env bash
# A form with a chart area settles and ends on SIGTERM: qzform runs the
# tests' "ChartArea" dialog with a script that waits on; once the dialog is
# drawn the program idles (well under a core of CPU), and SIGTERM cancels
# the dialog and ends the run in order.  Arguments: qzform, the dialog's
# resource file, a work folder (emptied first).
set -u
qzform=$1 resources=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; kill -KILL "$pid" 2>/dev/null; exit 1; }
printf 'wait 60000\nwait 60000\nwait 60000\n' >"$work/script"
cd "$work" || exit 1
HOME="$work" QZ_PLATFORM=headless QZ_SCREEN=800x600 QZ_SCRIPT="$work/script" \
  "$qzform" "$resources" ChartArea >"$work/out" 2>&1 &
pid=$!
# The CPU time (user and system, in clock ticks) the run has used so far.
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null; }
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the run ended early: $(cat "$work/out")"
before=$(cpu)
sleep 2
after=$(cpu)
[ -n "$before" ] && [ -n "$after" ] || fail "the run ended early: $(cat "$work/out")"
ticks=$(getconf CLK_TCK)
[ $((after - before)) -lt "$ticks" ] ||
  fail "the idle dialog used $((after - before)) ticks of CPU in 2 s: its area keeps redrawing"
kill -TERM "$pid"
for _ in $(seq 1 200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "SIGTERM did not end the run"
wait "$pid"
rc=$?
[ $rc -eq 1 ] || fail "exit $rc after SIGTERM: $(cat "$work/out")"
grep -q " cancelled$" "$work/out" ||
  fail "the dialog was not cancelled: $(cat "$work/out")"
echo ok

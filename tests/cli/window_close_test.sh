#!/usr/bin/env bash
# On a display, closing the program's X window (WM_DELETE_WINDOW, as a
# window manager's close button sends it) while the drawn database chooser
# is up ends the run in order: status 0, the frame's rectangle written back.
# Arguments: qztools, the X client that sends the close, a work folder
# (emptied first).  Skipped (77) without a DISPLAY.
set -u
qztools=$1 close=$2 work=$3
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 77; }
rm -rf "$work" && mkdir -p "$work/config" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

XDG_CONFIG_HOME="$work/config" QZ_PLATFORM=x11 QZ_SCREEN=800x600 "$qztools" >"$work/out" 2>&1 &
pid=$!
# The window is there once the server names it; the chooser is up once the
# program waits for input.
window=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid --name QzTools | head -1)
[ -n "$window" ] || { kill $pid; fail "no window: $(cat "$work/out")"; }
sleep 1
kill -0 $pid 2>/dev/null || fail "the program ended before the close: $(cat "$work/out")"
"$close" "$window" || { kill $pid; fail "the close was not sent"; }
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
kill -0 $pid 2>/dev/null && { kill -KILL $pid; fail "still running ten seconds after the close"; }
wait $pid
rc=$?
[ $rc -eq 0 ] || fail "exit $rc, not 0: $(cat "$work/out")"
grep -q '^MDI=' "$work/config/QzTools/WIN.INI" 2>/dev/null ||
  fail "the frame's rectangle was not written back"
echo ok

#!/usr/bin/env bash
# On a display, sizing the program's X window (as a person does through the
# window manager) sizes the program's screen: the main frame, which filled
# the work area, fills the new one, what is shown at the end is a screen of
# the new size, and the frame's new rectangle is the one written back.
# Arguments: qztools, the X client that sends the close, a work folder
# (emptied first).  Skipped (77) without a DISPLAY.
set -u
qztools=$1 close=$2 work=$3
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 77; }
rm -rf "$work" && mkdir -p "$work/config" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

XDG_CONFIG_HOME="$work/config" QZ_PLATFORM=x11 QZ_SCREEN=800x600 \
  QZ_DUMP_SCREEN="$work/screen.png" "$qztools" >"$work/out" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid --name QzTools | head -1)
[ -n "$window" ] || { kill $pid; fail "no window: $(cat "$work/out")"; }
sleep 1
xdotool windowsize --sync "$window" 1000 700 || { kill $pid; fail "the window was not sized"; }
sleep 1
kill -0 $pid 2>/dev/null || fail "the program ended after the size: $(cat "$work/out")"
"$close" "$window" || { kill $pid; fail "the close was not sent"; }
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
kill -0 $pid 2>/dev/null && { kill -KILL $pid; fail "still running ten seconds after the close"; }
wait $pid
rc=$?
[ $rc -eq 0 ] || fail "exit $rc, not 0: $(cat "$work/out")"
# The PNG's width and height, big-endian at bytes 16 and 20.
size=$(od -An -tu1 -j16 -N8 "$work/screen.png" | awk '{print $3*256+$4 "x" $7*256+$8}')
[ "$size" = "1000x700" ] || fail "the screen shown at the end is $size, not 1000x700"
# On a display the window is the whole screen and all of it is work area:
# the frame is 0 0 1000 700.
grep -q '^MDI=0 0 1000 700' "$work/config/QzTools/WIN.INI" ||
  fail "the frame written back is not the new work area: $(grep MDI "$work/config/QzTools/WIN.INI")"
echo ok

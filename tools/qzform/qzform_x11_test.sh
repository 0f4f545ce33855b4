#!/bin/sh
# qzform on the X server as a person uses it (skipped, 77, without a display
# or xdotool): the list box dialog of tests/fixtures/list_box shows, a cell
# is edited through the server, OK closes the dialog, and qzform ends at
# once with the edited array printed (it used to wait on the display for an
# event after its dialog had closed).
#   qzform_x11_test.sh QZFORM RESOURCE-FILE
[ -n "$DISPLAY" ] || exit 77
command -v xdotool > /dev/null 2>&1 || exit 77
qzform=$1
forms=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QZ_PLATFORM=x11 QZ_SCREEN=1024x768 "$qzform" "$forms" ListBox \
  --array '<>aNames=Mara,Zoe' --array '<>aTowns=Bern,Lyon' --print '<>aNames' \
  > "$work/out" 2>&1 &
pid=$!
window=
for i in $(seq 1 200); do
  window=$(xdotool search --name '^qzform$' 2> /dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  kill "$pid" 2> /dev/null
  echo "qzform showed no window"
  exit 1
fi
# The dialog opens after the frame; row 2 lies at 422,287 and OK at 627,403.
sleep 3
at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
at 422 287
sleep 1.2
at 422 287
sleep 1.5
xdotool key --delay 60 BackSpace BackSpace BackSpace
xdotool type --delay 60 Zora
sleep 0.4
xdotool key Return
sleep 0.8
at 627 403
for i in $(seq 1 80); do
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2> /dev/null; then
  kill -9 "$pid"
  echo "qzform still runs 8 seconds after its dialog closed"
  cat "$work/out"
  exit 1
fi
wait "$pid"
status=$?
cat "$work/out"
[ "$status" -eq 0 ] || exit 1
grep -q '^<>aNames: Mara|Zora\( \|$\)' "$work/out" || exit 1
grep -q '^bOK accepted$' "$work/out"

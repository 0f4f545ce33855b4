#!/usr/bin/env bash
# Typing into a form of the program: qzform runs the language's request
# ("Ask2") with scripted keys; the text typed into its entry area is the
# variable's value when Return presses the accepting button, Escape cancels
# it, and the question whether to create a related record closes on its
# buttons; --png writes the window as it was at the close, which is its
# golden.  A form nobody is left to answer ends cancelled.  Arguments: qzform, the program's resource file, a work folder
# (emptied first), screen_compare, the forms' goldens folder.
set -u
qzform=$1 resources=$2 work=$3 compare=$4 goldens=$5
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
run() {  # form, script text, then qzform's own arguments
  local form=$1 script=$2
  shift 2
  printf "$script" >"$work/script"
  QZ_PLATFORM=headless QZ_SCREEN=800x600 QZ_SCRIPT="$work/script" \
    "$qzform" "$resources" "$form" "$@" >"$work/out" 2>&1
}

run Ask2 'wait 300\ntext 555-1234\nwait 60\nkey return\nwait 60\n' --print Ent0 \
  --png "$work/request.png"
rc=$?
[ $rc -eq 0 ] || fail "the typed request: exit $rc: $(cat "$work/out")"
grep -qx "Ent0: 555-1234" "$work/out" || fail "the typed text is not the value: $(cat "$work/out")"
grep -qx "bOK accepted" "$work/out" || fail "Return did not accept: $(cat "$work/out")"
"$compare" "$work/request.png" "$goldens/qzform_request.png" ||
  fail "the window written is not its golden"

# Backspace takes the last character back before the text is stored.
run Ask2 'wait 300\ntext abcd\nkey backspace\nwait 60\nkey return\nwait 60\n' --print Ent0
grep -qx "Ent0: abc" "$work/out" || fail "Backspace: $(cat "$work/out")"

run Ask2 'wait 300\ntext typed\nwait 60\nkey escape\nwait 60\n'
[ $? -eq 1 ] && grep -qx "bCancel cancelled" "$work/out" || fail "Escape: $(cat "$work/out")"

run CreateLinkedRecord 'wait 300\nkey return\nwait 60\n'
[ $? -eq 0 ] && grep -qx "bCreate accepted" "$work/out" || fail "Create: $(cat "$work/out")"
run CreateLinkedRecord 'wait 300\nkey escape\nwait 60\n'
[ $? -eq 1 ] && grep -qx "bCancel cancelled" "$work/out" || fail "Cancel: $(cat "$work/out")"

# A script that runs out with the form still open leaves nobody to answer it:
# the form is cancelled and the run ends, instead of waiting for ever; a
# request to end (SIGTERM) while it waits for its script cancels it too.
start() {  # script text: qzform on Ask2 in the background
  printf "$1" >"$work/script"
  QZ_PLATFORM=headless QZ_SCREEN=800x600 QZ_SCRIPT="$work/script" \
    "$qzform" "$resources" Ask2 >"$work/out" 2>&1 &
  pid=$!
}
ended_cancelled() {  # what it is; the run must end within 30 s, cancelled
  for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.3; done
  if kill -0 $pid 2>/dev/null; then
    kill -KILL $pid
    fail "$1: the run did not end"
  fi
  wait $pid
  local rc=$?
  [ $rc -eq 1 ] && grep -qx " cancelled" "$work/out" || fail "$1: exit $rc: $(cat "$work/out")"
}
start 'wait 300\n'
ended_cancelled "a script that ran out"
start 'wait 300\nwait 60000\n'
sleep 3
kill -TERM $pid
ended_cancelled "SIGTERM"
echo ok

#!/usr/bin/env bash
# A person at the maintenance window on a display: the program in its X
# window under the fixed clock, the clicks and keys sent through the X server
# (xdotool), the screens read back from the server.  "Check all" shows its
# report; "Back" the figures again (the check's own writes among them), then "Compact": the save chooser proposes the new data
# file in the database's folder, Return takes it, and the window shows the
# new file's figures; "Quit" ends the run with status 0, the new file made
# and the old one kept.  Each screen is compared with its golden (the paths
# and the disk's free space, which depend on the machine, left out).
# Arguments: qzsample, qztools, screen_compare, x11_screenshot, the goldens'
# folder, a work folder (emptied first).  Skipped (77) without a DISPLAY or
# xdotool.
set -u
qzsample=$1 qztools=$2 compare=$3 screenshot=$4 goldens=$5 work=$6
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 77; }
command -v xdotool >/dev/null || { echo "no xdotool"; exit 77; }
rm -rf "$work" && mkdir -p "$work/config" || exit 1
pid=""
fail() {
  echo "FAIL: $*"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}

# The window's content corner on the 1024x768 screen is at 229,148.
at() { echo "$((229 + $1)) $((148 + $2))"; }
# The segment's path, the disk's free space, the chooser's folder line.
MASKS="349,192,779,212 349,238,779,254 305,180,725,200"

db="$work/db"
"$qzsample" "$db" --records=200 >/dev/null || fail "qzsample"
# The program runs in another folder: the save chooser opens in the
# database's all the same, and the new file is made there.
cd "$work" || fail "no $work"
XDG_CONFIG_HOME="$work/config" QZ_PLATFORM=x11 QZ_TEST_CLOCK=0 QZ_SCREEN=1024x768 \
  "$qztools" "$db/Sample.QzB" >"$work/out" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid --name QzTools | head -1)
[ -n "$window" ] || fail "no window: $(cat "$work/out")"

# shown GOLDEN: the window's screen becomes its golden within 60 seconds.
shown() {
  local shot="$work/${1%.png}.actual.png"
  if [ -n "${QZ_UPDATE_GOLDENS:-}" ]; then
    sleep 3
    "$screenshot" "$window" "$shot" || fail "no screenshot"
    # shellcheck disable=SC2086
    "$compare" "$shot" "$goldens/$1" $MASKS
    return
  fi
  for _ in $(seq 120); do
    "$screenshot" "$window" "$shot" || fail "no screenshot"
    # shellcheck disable=SC2086
    "$compare" "$shot" "$goldens/$1" $MASKS >/dev/null 2>&1 && return 0
    kill -0 $pid 2>/dev/null || fail "the program ended: $(cat "$work/out")"
    sleep 0.5
  done
  # shellcheck disable=SC2086
  "$compare" "$shot" "$goldens/$1" $MASKS
  fail "the screen is not its golden $1"
}
click() { xdotool mousemove --window "$window" $1 $2 click 1 || fail "xdotool"; }

shown maintain_x11_statistics.png
click $(at 75 251)
shown maintain_x11_checked.png
click $(at 65 351)
shown maintain_x11_back.png
click $(at 490 251)
shown maintain_x11_chooser.png
xdotool key Return || fail "xdotool"
shown maintain_x11_compacted.png
click $(at 495 351)
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
kill -0 $pid 2>/dev/null && fail "still running ten seconds after Quit"
wait $pid
rc=$?
pid=""
[ $rc -eq 0 ] || fail "Quit: exit $rc, not 0: $(cat "$work/out")"
[ -s "$db/Sample2.QzD" ] || fail "no new data file: $(ls "$db")"
[ -s "$db/Sample.QzD" ] || fail "the old data file is gone"
grep -q "No damage" "$db/QzTools Check Log.txt" || fail "the check is not in the log"
echo ok

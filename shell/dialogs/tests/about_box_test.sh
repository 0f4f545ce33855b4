#!/usr/bin/env bash
# A person opens the About box from the application menu of qztools on the
# sample database, played by a script under the fixed clock: the program's
# resource file has no splash picture, so the About form runs modally over
# the maintenance window; Return closes it and the window is left as it was.
# Arguments: qzsample, qztools, screen_compare, the goldens' folder, a work
# folder (emptied first).
set -u
qzsample=$1 qztools=$2 compare=$3 goldens=$4 work=$5
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
# Only the box is compared: what lies around it (the maintenance window,
# whose paths and free space differ from machine to machine) is left out.
MASKS="0,0,1024,190 0,190,348,768 676,190,1024,768 348,358,676,768"
"$qzsample" "$work/db" --records=50 >/dev/null || fail "qzsample"
APP_MENU="23 29" ABOUT_ITEM="60 49"
cat >"$work/about" <<SCRIPT
wait 120
drag $APP_MENU $ABOUT_ITEM
wait 40
dump $work/about.png
key return
wait 30
dump $work/after.png
key q control
wait 30
SCRIPT
HOME="$work" QZ_TEST_CLOCK=0 QZ_SCREEN=1024x768 QZ_SCRIPT="$work/about" \
  "$qztools" "$work/db/Sample.QzB" >"$work/out" 2>&1 || fail "exit $?: $(cat "$work/out")"
[ -s "$work/about.png" ] || fail "no screen: $(cat "$work/out")"
# shellcheck disable=SC2086
"$compare" "$work/about.png" "$goldens/about_box.png" $MASKS || fail "the About box is not its golden"
"$compare" "$work/about.png" "$work/after.png" $MASKS >/dev/null 2>&1 &&
  fail "Return did not close the About box"
echo "PASS"

#!/usr/bin/env bash
# A form's chart area on the program's start-up: qzform runs the tests'
# "ChartArea" dialog, whose plug-in area names the chart by its plug-in id;
# the chart the program registered draws its area in the dialog (the
# window written at the close is its golden), the screen shows the dialog
# with nothing over it (the start-up picture is gone: the screen dumped
# while the dialog is up is its golden too) and Return accepts the dialog.  Arguments: qzform, the dialog's resource file, a work folder
# (emptied first), screen_compare, the forms' goldens folder.
set -u
qzform=$1 resources=$2 work=$3 compare=$4 goldens=$5
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
printf 'wait 300\ndump %s\nkey return\nwait 60\n' "$work/screen.png" >"$work/script"
(cd "$work" && HOME="$work" QZ_PLATFORM=headless QZ_SCREEN=800x600 QZ_SCRIPT="$work/script" \
  "$qzform" "$resources" ChartArea --png "$work/chart_area.png" >"$work/out" 2>&1)
rc=$?
[ $rc -eq 0 ] || fail "exit $rc: $(cat "$work/out")"
grep -qx "bOK accepted" "$work/out" || fail "Return did not accept: $(cat "$work/out")"
"$compare" "$work/chart_area.png" "$goldens/qzform_chart_area.png" ||
  fail "the window written is not its golden"
"$compare" "$work/screen.png" "$goldens/qzform_chart_area_screen.png" ||
  fail "the screen is not its golden"
echo ok

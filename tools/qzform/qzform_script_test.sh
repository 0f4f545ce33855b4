#!/bin/sh
# qzform on a script, headless: the list box dialog of tests/fixtures/list_box
# shows, a cell is edited and OK closes it; the edited array is printed.
#   qzform_script_test.sh QZFORM RESOURCE-FILE SCRIPT
qzform=$1
forms=$2
script=$3
out=$(QZ_SCREEN=1024x768 QZ_SCRIPT="$script" "$qzform" "$forms" ListBox \
  --array '<>aNames=Mara,Zoe' --array '<>aTowns=Bern,Lyon' --print '<>aNames' 2>&1)
status=$?
echo "$out"
[ "$status" -eq 0 ] || exit 1
echo "$out" | grep -q '^<>aNames: Mara|Zora\( \|$\)' || exit 1
echo "$out" | grep -qx 'bOK accepted'

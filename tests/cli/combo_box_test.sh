#!/usr/bin/env bash
# qzform runs the combo box dialog with the script's keys: the text typed
# into the combo box replaces its element 0 when Return accepts the dialog,
# and the other elements stay.  Usage: combo_box_test.sh QZFORM RSRC FOLDER
set -euo pipefail
qzform=$1 rsrc=$2 dir=$3
rm -rf "$dir" && mkdir -p "$dir"
cat >"$dir/script" <<'SCRIPT'
wait 600
text kiwi
wait 600
key return
SCRIPT
out=$(cd "$dir" && env -u DISPLAY HOME="$dir" QZ_PLATFORM=headless QZ_SCRIPT="$dir/script" \
  "$qzform" "$rsrc" ComboBox --array "<>aFruit=apple,banana,cherry" --print "<>aFruit" 2>"$dir/err") || {
  echo "qzform failed: $out $(cat "$dir/err")"; exit 1; }
echo "$out"
grep -q ' accepted$' <<<"$out" || { echo "not accepted"; exit 1; }
grep -qx '<>aFruit: apple|banana|cherry (0: kiwi)' <<<"$out" || { echo "element 0 not typed"; exit 1; }

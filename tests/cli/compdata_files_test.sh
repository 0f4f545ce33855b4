#!/usr/bin/env bash
# What "qztools -compdata" makes: the new data file, its companion and its
# segments take the permission bits of the old data file, whatever the umask.
# Arguments: qzsample, qztools, a work folder (emptied first).
set -u
qzsample=$1 qztools=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
mode() { stat -c %a "$1"; }

"$qzsample" "$work" --records=40 >/dev/null || fail "qzsample"
"$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/First.QzD" 2>/dev/null ||
  fail "first compaction"

for case in "600 022" "640 077" "660 022"; do
  set -- $case
  chmod "$1" "$work/Sample.QzD"
  rm -f "$work"/New.* "$work"/New?.QzS
  out=$(umask "$2" && "$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/New.QzD" \
        "$work/New1.QzS" "$work/New2.QzS" 2>&1) || fail "compaction: $out"
  for f in New.QzD New.QzR New1.QzS New2.QzS; do
    [ "$(mode "$work/$f")" = "$1" ] ||
      fail "$f is $(mode "$work/$f"), not $1 as the old data file (umask $2)"
  done
done
echo "ok"

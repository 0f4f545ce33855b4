#!/usr/bin/env bash
# "qztools -compdata" checks every path before it makes anything: a segment
# path naming a file of the database, a target differing only in case from
# another file, and names outside Mac Roman are refused with exit status 2
# and a line naming the path and the problem; so are more segment paths than
# a data file can have, with the usage line; every file stays as it was.
# Arguments: qzsample, qztools, a work folder (emptied first).
set -u
qzsample=$1 qztools=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

"$qzsample" "$work" --records=40 >/dev/null || fail "qzsample"
"$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/First.QzD" 2>/dev/null ||
  fail "first compaction"
echo "someone else's notes" >"$work/notes.QzD"
sums() { (cd "$work" && sha256sum -- *); }
before=$(sums)

# refused ARGS... EXPECTED-TEXT: exit 2, the text on standard error, nothing changed.
refused() {
  local want=${*: -1}
  local out
  out=$("$qztools" -compdata "${@:1:$#-1}" 2>&1)
  local rc=$?
  [ $rc -eq 2 ] || fail "exit $rc, not 2, for ${*:1:$#-1}: $out"
  case $out in *"$want"*) ;; *) fail "message for ${*:1:$#-1}: $out";; esac
  case $out in *"no such file"*) fail "an existing file called missing: $out";; esac
  [ "$(sums)" = "$before" ] || fail "files changed by ${*:1:$#-1}: $out"
}

B=$work/Sample.QzB D=$work/Sample.QzD
refused "$B" "$D" "$work/New.QzD" "$work/Sample.QzD" "Sample.QzD: the file exists"
refused "$B" "$D" "$work/New.QzD" "$work/sample.qzd" "another file, Sample.QzD"
refused "$B" "$D" "$work/New.QzD" "$work/Sample.QzR" "names a file of the open database"
refused "$B" "$D" "$work/New.QzD" "$work/S1.QzS" "$work/New.QzR" "the new data file's companion"
refused "$B" "$D" "$work/New.QzD" "$work/S1.QzS" "$work/S1.QzS" "named twice"
refused "$B" "$D" "$work/NOTES.qzd" "another file, notes.QzD, has this name but for case"
refused "$B" "$D" "$work/New.QzD" "$work/$(printf '\xf0\x9f\x98\x80').QzS" "only Mac Roman"
cp "$D" "$work/$(printf '\xe6\x97\xa5\xe6\x9c\xac').QzD" && before=$(sums)
refused "$B" "$work/$(printf '\xe6\x97\xa5\xe6\x9c\xac').QzD" "$work/New.QzD" "only Mac Roman"

# More segment paths than a data file has room for (64 besides the new data
# file, whose first segment it is): the usage line and the limit, none dropped.
many=()
for i in $(seq 1 64); do many+=("$work/S$i.QzS"); done
refused "$B" "$D" "$work/New.QzD" "${many[@]}" "at most 63 segment paths"
out=$("$qztools" -compdata "$B" "$D" "$work/New.QzD" "${many[@]}" 2>&1)
case $out in "Use QzTools -compdata"*) ;; *) fail "no usage line: $out";; esac

# Segment paths that name new files are made.
out=$("$qztools" -compdata "$B" "$D" "$work/New.QzD" "$work/S1.QzS" 2>&1) || fail "segments: $out"
[ -s "$work/S1.QzS" ] || fail "no segment made"
echo "ok"

#!/usr/bin/env bash
# A structure file the run may not write: the compaction is made, but the
# structure cannot take the new data file at its close, so the run fails with
# a line naming the structure and exit status 1, and the structure is left as
# it was.  (As root the run is made as nobody, for whom the file is read-only.)
# Arguments: qzsample, qztools, a work folder (emptied first).
set -u
qzsample=$1 qztools=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

"$qzsample" "$work" --records=20 >/dev/null || fail "qzsample"
# The first opening completes the structure's settings.
"$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/First.QzD" 2>/dev/null ||
  fail "first compaction"
rm -f "$work"/First.*

if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "skipped: no setpriv to run as another user"; exit 77; }
  chmod 777 "$work" && chmod 666 "$work/Sample.QzD" && chmod 644 "$work/Sample.QzB" || fail "chmod"
  as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
  # A build or work folder only root may enter leaves nothing to run.
  as_nobody test -x "$qztools" -a -w "$work" ||
    { echo "skipped: nobody cannot reach the program or the work folder"; exit 77; }
  run() { as_nobody env HOME="$work" XDG_CONFIG_HOME="$work" "$qztools" "$@"; }
else
  chmod a-w "$work/Sample.QzB" || fail "chmod"
  run() { "$qztools" "$@"; }
fi
before=$(cd "$work" && sha256sum Sample.QzB)

out=$(run -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/N.QzD" 2>&1)
rc=$?
[ $rc -eq 1 ] || fail "exit $rc, not 1: $out"
echo "$out" | grep -q "compacted $work/Sample.QzD into $work/N.QzD: [0-9]* records and" ||
  fail "the compaction's line: $out"
echo "$out" | grep -q "the structure file $work/Sample.QzB could not be updated at its close (error -61)" ||
  fail "no line naming the structure: $out"
[ "$(echo "$out" | tail -1 | grep -c "structure file")" -eq 1 ] || fail "the close's line comes last: $out"
[ -s "$work/N.QzD" ] || fail "the new data file is missing"
[ "$(cd "$work" && sha256sum Sample.QzB)" = "$before" ] || fail "the structure changed"
echo "ok"

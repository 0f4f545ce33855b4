#!/usr/bin/env bash
# "qztools -compdata" onto a disk that fills up: the file size limit of the
# shell (its signal ignored, so a write past it fails with EFBIG as on a
# full disk) stops the new data file at several points of its making.  Each
# run exits 1 saying the disk is full, leaves the old data file as it was
# and no new or working file behind.
# Arguments: qzsample, qztools, a work folder (emptied first).
set -u
qzsample=$1 qztools=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

"$qzsample" "$work" --records=2000 >/dev/null || fail "qzsample"
"$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/First.QzD" 2>/dev/null ||
  fail "first compaction"
rm -f "$work"/First.*
before=$(cd "$work" && sha256sum Sample.QzD)

# Limits in KB: while the new file's first blocks are placed, and midway.
for limit in 20 100 400 800; do
  out=$(trap '' XFSZ; ulimit -f $limit; "$qztools" -compdata "$work/Sample.QzB" \
        "$work/Sample.QzD" "$work/New.QzD" 2>&1)
  rc=$?
  [ $rc -eq 1 ] || fail "limit $limit KB: exit status $rc, not 1: $out"
  echo "$out" | grep -q "failed (error -34): the disk is full; the old files are unchanged" ||
    fail "limit $limit KB: no full disk named: $out"
  [ "$(cd "$work" && sha256sum Sample.QzD)" = "$before" ] ||
    fail "limit $limit KB: the old data file changed"
  left=$(cd "$work" && ls -A | grep -v -e '^Sample\.Qz[BD]$' -e '^QzTools Check Log.txt$')
  [ -z "$left" ] || fail "limit $limit KB: left behind: $left"
done
echo "ok"

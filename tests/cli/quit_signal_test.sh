#!/usr/bin/env bash
# SIGTERM, SIGINT or SIGHUP during a compaction: the program quits in order
# within a second (the running copy stops at its next progress update), exit
# status 1, no new file left, the old data file as it was.  A new file that
# grows past the file size limit (SIGXFSZ) ends the run the same way.  Arguments: qzsample,
# qztools, a work folder (emptied first).
set -u
qzsample=$1 qztools=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

# Enough records that the copy outlasts a loaded machine's delay between
# seeing the working file and sending the signal.
"$qzsample" "$work" --records=40000 >/dev/null || fail "qzsample"
"$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/First.QzD" 2>/dev/null ||
  fail "first compaction"
before=$(cd "$work" && sha256sum Sample.QzD)

for sig in TERM INT HUP; do
  "$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/N.QzD" >"$work/out" 2>&1 &
  pid=$!
  # The copy has begun once the new file's working file exists.
  for _ in $(seq 500); do
    compgen -G "$work/N.QzD~*.tmp" >/dev/null && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.01
  done
  kill -0 $pid 2>/dev/null || fail "$sig: the compaction ended before the signal: $(cat "$work/out")"
  kill -$sig $pid
  # A second on an idle machine; the sanitizer build under a parallel test run
  # gets twice that before the quit counts as late.
  for _ in $(seq 40); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.05
  done
  kill -0 $pid 2>/dev/null && { kill -KILL $pid; fail "$sig: still running two seconds later"; }
  wait $pid
  rc=$?
  out=$(cat "$work/out")
  [ $rc -eq 1 ] || fail "$sig: exit $rc, not 1: $out"
  echo "$out" | grep -q "failed (error -128): stopped" || fail "$sig: outcome line: $out"
  [ ! -e "$work/N.QzD" ] && [ ! -e "$work/N.QzR" ] || fail "$sig: the new data file was left"
  compgen -G "$work/*~*.*" >/dev/null && fail "$sig: a working file was left"
  [ "$(cd "$work" && sha256sum Sample.QzD)" = "$before" ] || fail "$sig: the old data file changed"
done

# A limit of 400 KB on the files the run writes (ulimit -f counts 1024-byte
# blocks); the new data file needs more.
out=$(ulimit -f 400 && "$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/N.QzD" 2>&1)
rc=$?
[ $rc -eq 1 ] || fail "XFSZ: exit $rc, not 1: $out"
echo "$out" | grep -q "failed (error" || fail "XFSZ: outcome line: $out"
[ ! -e "$work/N.QzD" ] && [ ! -e "$work/N.QzR" ] || fail "XFSZ: the new data file was left"
compgen -G "$work/*~*.*" >/dev/null && fail "XFSZ: a working file was left"
[ "$(cd "$work" && sha256sum Sample.QzD)" = "$before" ] || fail "XFSZ: the old data file changed"
echo "ok"

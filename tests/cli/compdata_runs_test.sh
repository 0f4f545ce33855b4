#!/usr/bin/env bash
# Several "qztools -compdata" runs on one database at once: each run either
# compacts or is refused (exit status 1, a line naming the file in use), the
# old data file stays exactly as it was, and a later run compacts every record
# (the structure, which remembers its last data file, is not damaged).
# Arguments: qzsample, qztools, a work folder (emptied first).
set -u
qzsample=$1 qztools=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

"$qzsample" "$work" --records=1500 >/dev/null || fail "qzsample"
"$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/First.QzD" 2>/dev/null ||
  fail "first compaction"
before=$(cd "$work" && sha256sum Sample.QzD)
want=$("$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/Want.QzD" 2>&1 |
       grep -o ': [0-9]* records') || fail "a single run"

for trial in 1 2; do
  for k in 1 2 3; do
    "$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/T$trial-$k.QzD" \
      >"$work/out$k" 2>&1 &
    pids[$k]=$!
  done
  refused=0
  for k in 1 2 3; do
    wait "${pids[$k]}"
    rc=$?
    out=$(cat "$work/out$k")
    case $rc in
      0) echo "$out" | grep -q "$want" || fail "trial $trial run $k: $out" ;;
      1) echo "$out" | grep -q '"Sample.Qz[BD]" is in use by another run' ||
           fail "trial $trial run $k refused without naming the file: $out"
         refused=$((refused + 1))
         [ ! -e "$work/T$trial-$k.QzD" ] || fail "a refused run left its target" ;;
      *) fail "trial $trial run $k: exit $rc: $out" ;;
    esac
  done
  [ "$(cd "$work" && sha256sum Sample.QzD)" = "$before" ] ||
    fail "trial $trial: the old data file changed"
  echo "trial $trial: $refused of 3 refused"
done
out=$("$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/After.QzD" 2>&1)
echo "$out" | grep -q "$want" || fail "after the runs: $out"
echo "ok"

#!/usr/bin/env bash
# The command line's main job end to end: a sample database is made, compacted
# with "qztools -compdata" (also onto three segment paths), compacted again,
# and the refusals give their exit status.  Arguments: qzsample, qztools, a
# work folder (emptied first).
set -u
qzsample=$1 qztools=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

"$qzsample" "$work" --records=300 >/dev/null || fail "qzsample"
# The first opening of a new structure completes its settings once; from then
# on a compaction leaves the old data file exactly as it was (the structure
# remembers which data file it was last used with, so it changes).
"$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/First.QzD" 2>/dev/null ||
  fail "first compaction"
before=$(cd "$work" && sha256sum Sample.QzD)

out=$("$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/C.QzD" 2>&1)
[ $? -eq 0 ] || fail "compaction: $out"
echo "$out" | grep -q "compacted .*Sample.QzD into .*C.QzD: 540 records" || fail "outcome line: $out"
[ "$(cd "$work" && sha256sum Sample.QzD)" = "$before" ] || fail "the old data file changed"
[ -s "$work/C.QzD" ] && [ -s "$work/C.QzR" ] || fail "no new data file and companion"

out=$("$qztools" -compdata "$work/Sample.QzB" "$work/C.QzD" "$work/D.QzD" 2>&1)
[ $? -eq 0 ] || fail "second compaction: $out"
echo "$out" | grep -q ": 540 records" || fail "second compaction's records: $out"

out=$("$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/S.QzD" \
      "$work/S1.QzS" "$work/S2.QzS" "$work/S3.QzS" 2>&1)
[ $? -eq 0 ] || fail "compaction onto segments: $out"
for s in S1 S2 S3; do [ -s "$work/$s.QzS" ] || fail "segment $s.QzS missing"; done

out=$("$qztools" -compdata "$work/Sample.QzB" "$work/Nothing.QzD" "$work/E.QzD" 2>&1)
[ $? -eq 2 ] || fail "a missing data file gives 2: $out"
echo "$out" | grep -q "Nothing.QzD: no such file" || fail "missing file message: $out"
[ ! -e "$work/E.QzD" ] || fail "a failed run left a file"

# A data file that is none (empty, or some other file): refused, and the
# refusal names it.
for f in Empty Other; do
  if [ $f = Empty ]; then : >"$work/$f.QzD"; else cp "$work/Sample.QzB" "$work/$f.QzD"; fi
  out=$("$qztools" -compdata "$work/Sample.QzB" "$work/$f.QzD" "$work/From$f.QzD" 2>&1)
  [ $? -eq 1 ] || fail "$f.QzD as the data file gives 1: $out"
  echo "$out" | grep -q "could not be opened with the data file .*/$f.QzD$" ||
    fail "the refusal of $f.QzD names it: $out"
  [ ! -e "$work/From$f.QzD" ] || fail "the refusal of $f.QzD made a file"
done

out=$("$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/Sample.QzD" 2>&1)
[ $? -eq 1 ] || fail "a target naming the data file gives 1: $out"
[ "$(cd "$work" && sha256sum Sample.QzD)" = "$before" ] || fail "a refused run changed the old data file"

# A data file cut short: what can be read is compacted, the lost records are
# counted and the run fails (exit 1).
size=$(stat -c %s "$work/Sample.QzD")
cp "$work/Sample.QzD" "$work/Cut.QzD" && truncate -s $((size / 2)) "$work/Cut.QzD"
out=$("$qztools" -compdata "$work/Sample.QzB" "$work/Cut.QzD" "$work/FromCut.QzD" 2>&1)
[ $? -eq 1 ] || fail "a data file cut in half gives 1: $out"
echo "$out" | grep -Eq "[1-9][0-9]* records of .*Cut.QzD could not be read" || fail "lost records: $out"

# Cut at the second table's address page: the records of that table before
# the cut are found by their tags, the run says so and fails (exit 1).
le32() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }
block=$(le32 "$work/Sample.QzD" 8)
page=$(le32 "$work/Sample.QzD" "$(le32 "$work/Sample.QzD" $((block + 42 + 32 + 4)))")
cp "$work/Sample.QzD" "$work/NoPage.QzD" && truncate -s "$page" "$work/NoPage.QzD"
out=$("$qztools" -compdata "$work/Sample.QzB" "$work/NoPage.QzD" "$work/FromNoPage.QzD" 2>&1)
[ $? -eq 1 ] || fail "a data file without an address page gives 1: $out"
echo "$out" | grep -Eq "[1-9][0-9]* records of .*NoPage.QzD behind address tables .* found by their tags" ||
  fail "records found by their tags: $out"

# Preferences text that does not parse stays in the old data file, which the
# compaction only reads.
cp "$work/Sample.QzD" "$work/Prefs.QzD"
xml=$(od -An -t d4 -j 28 -N 4 "$work/Prefs.QzD" | tr -d ' ')
printf '#' | dd of="$work/Prefs.QzD" bs=1 seek=$((xml & ~63)) conv=notrunc 2>/dev/null
prefs=$(sha256sum <"$work/Prefs.QzD")
out=$("$qztools" -compdata "$work/Sample.QzB" "$work/Prefs.QzD" "$work/FromPrefs.QzD" 2>&1) ||
  fail "compaction of a data file with damaged preferences: $out"
[ "$(sha256sum <"$work/Prefs.QzD")" = "$prefs" ] || fail "the old data file's preferences were erased"

"$qztools" -h | grep -q "^Use QzTools -compdata" || fail "usage"
# Fewer than three paths: the usage line and exit status 2, nothing made.
for args in "" "$work/Sample.QzB" "$work/Sample.QzB $work/Sample.QzD"; do
  out=$("$qztools" -compdata $args 2>&1)
  [ $? -eq 2 ] || fail "-compdata $args: exit status, not 2: $out"
  echo "$out" | grep -q "^Use QzTools -compdata" || fail "-compdata $args: no usage line: $out"
done
echo "ok"

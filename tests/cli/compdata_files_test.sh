#!/usr/bin/env bash
# What "qztools -compdata" makes and removes: the new data file, its companion
# and its segments take the permission bits of the old data file, whatever
# the umask; the working files a killed run left for the same target are
# removed by the next run, those of a run still going are not.
# Arguments: qzsample, qztools, a work folder (emptied first).
set -u
qzsample=$1 qztools=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
mode() { stat -c %a "$1"; }

"$qzsample" "$work" --records=6000 >/dev/null || fail "qzsample"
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
chmod 644 "$work/Sample.QzD"

# Planted leftovers of killed runs on New.QzD, under today's working names
# and those of earlier versions; a lone companion-named file (an old
# companion kept aside) and other targets' working files stay.
rm -f "$work"/New.* "$work"/New?.QzS
kept=".qzi7-New.QzR .qzi3-Other.QzD New.QzD~4.QzR Other.QzD~1.tmp"
for f in New.QzD~1.tmp New.QzD~1.QzR New.QzD~1.QzR~1.tmp New.QzD~2.tmp .qzi1-New.QzD \
         .qznew-.qzi2-New.QzD .qzi1-New.QzR $kept; do
  echo "left" >"$work/$f"
done
out=$("$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/New.QzD" 2>&1) ||
  fail "compaction over leftovers: $out"
for f in New.QzD~1.tmp New.QzD~1.QzR New.QzD~1.QzR~1.tmp New.QzD~2.tmp .qzi1-New.QzD \
         .qznew-.qzi2-New.QzD .qzi1-New.QzR; do
  [ ! -e "$work/$f" ] || fail "the leftover $f stayed"
done
for f in $kept; do
  [ -e "$work/$f" ] || fail "$f, no leftover of this target, went"
done
(cd "$work" && rm -f $kept)

# Starts a compaction of $1 into $2 in the background; returns once its
# working file exists.
start() {
  "$qztools" -compdata "$1/Sample.QzB" "$1/Sample.QzD" "$2" >"$work/out" 2>&1 &
  pid=$!
  for _ in $(seq 500); do
    compgen -G "$2~*.tmp" >/dev/null && return 0
    kill -0 $pid 2>/dev/null || break
    sleep 0.01
  done
  fail "no working file of a running compaction: $(cat "$work/out")"
}

# A run killed outright leaves its working files; the next run removes them.
start "$work" "$work/K.QzD"
kill -KILL $pid; wait $pid 2>/dev/null
compgen -G "$work/K.QzD~*.tmp" >/dev/null || fail "the killed run left nothing to remove"
out=$("$qztools" -compdata "$work/Sample.QzB" "$work/Sample.QzD" "$work/K.QzD" 2>&1) ||
  fail "the run after the kill: $out"
compgen -G "$work/K.QzD~*" >/dev/null && fail "the killed run's working files stayed: $(ls -a "$work")"

# A run still going keeps its working file while another database is
# compacted onto the same target: both end well.
mkdir -p "$work/Copy" && cp "$work/Sample.QzB" "$work/Sample.QzD" "$work/Copy/"
start "$work" "$work/Same.QzD"
first=$pid
out=$("$qztools" -compdata "$work/Copy/Sample.QzB" "$work/Copy/Sample.QzD" "$work/Same.QzD" 2>&1) ||
  fail "the second run onto one target: $out"
wait $first || fail "the first run onto one target: $(cat "$work/out")"
echo "ok"

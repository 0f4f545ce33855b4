#!/usr/bin/env bash
# Runs the compaction and data check benchmarks of two release builds side by
# side, in one run, and prints their medians: a machine shared with other work
# swings, and interleaved turns of the two meet the same swings.
#
#   bench/compare_builds.sh BEFORE_BUILD AFTER_BUILD [PAIRS [RECORDS...]]
#
# BEFORE_BUILD and AFTER_BUILD are build folders holding bench/compaction and
# bench/data_check.  For each RECORDS (default 400000) both builds compact one
# data file, built once by the after build (bench/compaction --keep), in PAIRS
# (default 7) interleaved pairs of turns, the one going first changing from
# pair to pair; each turn also runs the system's cp of the file with a sync.
# Then the data checks run PAIRS times each, interleaved too.  The folders go
# under $TMPDIR (or /tmp) and are removed at the end.
set -u
before=$1 after=$2 pairs=${3:-7}
shift 2
[ $# -gt 0 ] && shift
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(400000)
out=$(mktemp -d "${TMPDIR:-/tmp}/qz_compare_XXXXXX") || exit 1
trap 'rm -rf "$out"' EXIT

# turn BUILD LABEL FILE ARGS...: one turn of BUILD's benchmark, its "turn"
# lines appended to FILE with LABEL in front.
turn() {
  local build=$1 label=$2 file=$3
  shift 3
  "$build/bench/$(basename "$1")" "${@:2}" 2>/dev/null | sed -n "s/^turn /$label /p" >>"$file"
}

for records in "${sizes[@]}"; do
  keep=$out/db_$records
  # The database, built once (its turn is not counted).
  "$after/bench/compaction" --records="$records" --pairs=1 --keep="$keep" >/dev/null 2>&1 ||
    { echo "FAIL: building the database of $records records"; exit 1; }
  for ((i = 0; i < pairs; ++i)); do
    if ((i % 2 == 0)); then order=(before after); else order=(after before); fi
    for which in "${order[@]}"; do
      build=$before
      [ "$which" = after ] && build=$after
      turn "$build" "$which" "$out/compact_$records" compaction --records="$records" --pairs=1 \
        --keep="$keep"
    done
  done
  rm -rf "$keep"
done
for ((i = 0; i < pairs; ++i)); do
  if ((i % 2 == 0)); then order=(before after); else order=(after before); fi
  for which in "${order[@]}"; do
    build=$before
    [ "$which" = after ] && build=$after
    turn "$build" "$which" "$out/check" data_check
  done
done

python3 - "$out" "$pairs" "${sizes[@]}" <<'EOF'
import os, statistics, sys
out, pairs, sizes = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
def read(name):
    rows = {"before": [], "after": []}
    path = os.path.join(out, name)
    if not os.path.exists(path):
        return rows
    for line in open(path):
        label, *fields = line.split()
        rows[label].append({k: float(v) for k, v in (f.split("=") for f in fields)})
    return rows
med = statistics.median
print(f"{pairs} interleaved pairs of turns of each build")
for records in sizes:
    rows = read(f"compact_{records}")
    print(f"\ncompaction, {records} records:")
    print(f"{'':8}{'compact s':>11}{'cp+sync s':>11}{'to cp':>8}{'cpu s':>8}"
          f"{'us/live':>9}{'least':>8}{'peak MB':>9}{'more MB':>9}")
    for label in ("before", "after"):
        r = rows[label]
        if not r:
            print(f"{label:8} no turns"); continue
        live = max(r[0]["live"], 1)
        print(f"{label:8}{med(x['compact'] for x in r):11.3f}{med(x['cp'] for x in r):11.3f}"
              f"{med(x['compact'] / x['cp'] for x in r):8.2f}{med(x['cpu'] for x in r):8.3f}"
              f"{med(x['cpu'] for x in r) / live * 1e6:9.3f}"
              f"{min(x['cpu'] for x in r) / live * 1e6:8.3f}"
              f"{max(x['peakmb'] for x in r):9.1f}{max(x['moremb'] for x in r):9.1f}")
rows = read("check")
print("\ndata check:")
print(f"{'':8}{'check s':>9}{'cat s':>8}{'check ms/MB':>13}{'cat ms/MB':>11}{'to cat':>8}")
for label in ("before", "after"):
    r = rows[label]
    if not r:
        print(f"{label:8} no turns"); continue
    mb = r[0]["mb"]
    print(f"{label:8}{med(x['check'] for x in r):9.3f}{med(x['cat'] for x in r):8.3f}"
          f"{med(x['checkcpu'] for x in r) / mb * 1e3:13.3f}"
          f"{med(x['catcpu'] for x in r) / mb * 1e3:11.3f}"
          f"{med(x['checkcpu'] / x['catcpu'] for x in r):8.2f}")
EOF

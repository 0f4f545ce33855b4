#!/usr/bin/env bash
# The data compaction started from the maintenance window's "Compact data"
# button, with its progress window, against `qztools -compdata` of the same
# database, in one run.
#
#   bench/window_compaction.sh BUILD [RECORDS [PAIRS]]
#
# BUILD is a build folder holding shell/qztools and tests/fixtures/qzsample
# (a release build for figures).  qzsample makes one database of RECORDS
# records a table (default 200000); each of the PAIRS (default 7) interleaved
# pairs, the one going first changing from pair to pair, compacts a fresh copy
# of it twice: once through the window, played by a script on the headless
# screen (the new file chosen in the save dialog, the button clicked, the
# window quit), once from the command line.  Each run's new data file is
# synced before the next begins.
#
# The aim is the window's processor time (user and system, of the whole
# program) at most 5 % above the command line's: the window adds its drawing
# and the progress window's to the same compaction.  Wall times are printed
# too, but the window's holds the script's waits (about 2.5 s), so only its
# processor time compares.  Printed: each pair ("turn window=... windowcpu=...
# command=... commandcpu=..."), then the medians and the median of the pairs'
# processor time ratios.  Scratch files go under $TMPDIR (or /tmp) and are
# removed at the end.
set -u
build=$1 records=${2:-200000} pairs=${3:-7}
qztools=$build/shell/qztools qzsample=$build/tests/fixtures/qzsample
for p in "$qztools" "$qzsample"; do
  [ -x "$p" ] || { echo "window_compaction: no $p" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/qz_window_compaction_XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
# The program's settings and its remembered frame stay in the work folder, so
# the window opens where the script's clicks expect it.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$qzsample" "$work/master" --records="$records" >/dev/null ||
  { echo "window_compaction: qzsample failed" >&2; exit 1; }
sync

# The window's objects on the 1024x768 screen: its content's corner is at
# 229,138.
at() { echo "$((229 + $1)) $((138 + $2))"; }
COMPACT=$(at 490 251) QUIT=$(at 495 351)

# fresh: a copy of the database to compact in $work/run, synced.
fresh() {
  rm -rf "$work/run" && cp -r "$work/master" "$work/run" && sync
}

# timed FILE COMMAND...: runs the command, appends "wall cpu" to FILE; fails
# unless it made the new data file.
timed() {
  local file=$1
  shift
  python3 - "$work/out" "$@" >>"$file" <<'EOF' ||
import os, subprocess, sys, time
start = time.monotonic()
child = subprocess.Popen(sys.argv[2:], stdout=open(sys.argv[1], "w"), stderr=subprocess.STDOUT)
_, status, usage = os.wait4(child.pid, 0)
print(f"{time.monotonic() - start:.4f} {usage.ru_utime + usage.ru_stime:.4f}")
sys.exit(os.waitstatus_to_exitcode(status))
EOF
    { echo "window_compaction: $* failed: $(tail -3 "$work/out")" >&2; exit 1; }
  [ -s "$work/run/New.QzD" ] || { echo "window_compaction: no new data file" >&2; exit 1; }
  sync "$work/run/New.QzD"
}

window() {
  fresh
  # The waits (in ticks of 1/60 s) let the window open, then the compaction
  # and its progress window end before Quit.
  cat >"$work/script" <<SCRIPT
save $work/run/New.QzD
wait 60
click $COMPACT
wait 60
click $QUIT
wait 30
SCRIPT
  QZ_PLATFORM=headless QZ_SCREEN=1024x768 QZ_SCRIPT="$work/script" \
    timed "$work/window.txt" "$qztools" "$work/run/Sample.QzB"
}

command() {
  fresh
  QZ_PLATFORM=headless timed "$work/command.txt" "$qztools" -compdata "$work/run/Sample.QzB" \
    "$work/run/Sample.QzD" "$work/run/New.QzD"
}

for ((i = 0; i < pairs; ++i)); do
  if ((i % 2 == 0)); then window; command; else command; window; fi
done
paste -d' ' "$work/window.txt" "$work/command.txt" |
  awk '{ printf "turn window=%s windowcpu=%s command=%s commandcpu=%s\n", $1, $2, $3, $4 }'
python3 - "$work/window.txt" "$work/command.txt" "$records" <<'EOF'
import statistics, sys
window = [tuple(map(float, l.split())) for l in open(sys.argv[1])]
command = [tuple(map(float, l.split())) for l in open(sys.argv[2])]
med = statistics.median
print(f"{sys.argv[3]} records a table, {len(window)} pairs")
print(f"window   wall {med(w for w, _ in window):.3f} s (with the script's waits), "
      f"processor {med(c for _, c in window):.3f} s")
print(f"command  wall {med(w for w, _ in command):.3f} s, processor {med(c for _, c in command):.3f} s")
ratios = [w[1] / c[1] for w, c in zip(window, command) if c[1] > 0]
if ratios:
    print(f"window/command processor time {med(ratios):.3f} (median of the pairs; aim at most 1.05)")
EOF

#!/usr/bin/env bash
# Measures how often the program wakes while it waits for a person: it is
# started on a display with nothing to open, so the drawn database chooser
# is up, and left alone for SECONDS (10 by default) after it settled.  The
# wake-ups are the context switches the program's threads gave up (each
# wait that ended), the CPU its run time from the kernel's scheduler
# statistics.  Fails (exit 1) beyond 1 wake-up a second or CPU_PERCENT of a
# core (0.1 by default; a sanitizer build spends some times more on a wake).
# Usage: scripts/idle_wakeups.sh QZTOOLS [SECONDS [CPU_PERCENT]]
#        (DISPLAY must be set)
set -u
qztools=$1 seconds=${2:-10} cpu=${3:-0.1}
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/qz-idle.XXXXXX") || exit 1
mkdir -p "$work/config" "$work/runtime" && chmod 700 "$work/runtime"
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$work"' EXIT

XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QZ_PLATFORM=x11 \
  QZ_SCREEN=800x600 "$qztools" >"$work/out" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid --name QzTools | head -1)
[ -n "$window" ] || { echo "FAIL: no window: $(cat "$work/out")"; exit 1; }
# Voluntary context switches of every thread, and their run time (ns).
switches() {
  local total=0 n
  for t in /proc/$pid/task/*; do
    n=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null) || n=0
    total=$((total + ${n:-0}))
  done
  echo $total
}
runtime() {
  local total=0 n
  for t in /proc/$pid/task/*; do
    n=$(awk '{print $1}' "$t/schedstat" 2>/dev/null) || n=0
    total=$((total + ${n:-0}))
  done
  echo $total
}
# Settled: the chooser drawn and shown, a second passes with under 2 ms of
# CPU (at most 20 s; a sanitizer build starts slowly).
for _ in $(seq 20); do
  a=$(runtime)
  sleep 1
  [ $(($(runtime) - a)) -lt 2000000 ] && break
done
s0=$(switches) r0=$(runtime)
sleep "$seconds"
s1=$(switches) r1=$(runtime)
kill -0 $pid 2>/dev/null || { echo "FAIL: the program ended: $(cat "$work/out")"; exit 1; }
wakeups=$((s1 - s0)) ns=$((r1 - r0))
# Per second, and the share of a core in thousandths of a percent.
per_second=$(awk -v w=$wakeups -v s=$seconds 'BEGIN {printf "%.2f", w / s}')
share=$(awk -v n=$ns -v s=$seconds 'BEGIN {printf "%.4f", n / (s * 1e9) * 100}')
echo "idle for $seconds s: $wakeups wake-ups ($per_second a second), $share % of a core"
awk -v w=$wakeups -v s=$seconds -v n=$ns -v c=$cpu 'BEGIN {exit !(w <= s && n <= s * 1e9 * c / 100)}' ||
  { echo "FAIL: more than 1 wake-up a second or $cpu % of a core"; exit 1; }
echo ok

# Sourced by .ci/run and scripts/test.sh: an X server for the tests labelled
# x11, Xvfb on a fixed display (24-bit, 1280x1024, no TCP).  start_xvfb
# starts it and exports DISPLAY, unless this run's caller already has it
# running; stop_xvfb ends it by its process id when this script started it.
QZ_XVFB_DISPLAY=:47
qz_xvfb_started=""

start_xvfb() {
  if [ -n "${QZ_XVFB_PID:-}" ] && kill -0 "$QZ_XVFB_PID" 2>/dev/null; then
    export DISPLAY=$QZ_XVFB_DISPLAY
    return 0
  fi
  Xvfb "$QZ_XVFB_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  QZ_XVFB_PID=$!
  qz_xvfb_started=1
  export QZ_XVFB_PID DISPLAY=$QZ_XVFB_DISPLAY
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    kill -0 "$QZ_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start on display $QZ_XVFB_DISPLAY (is the display taken?)" >&2
  return 1
}

stop_xvfb() {
  if [ -n "$qz_xvfb_started" ]; then
    kill "$QZ_XVFB_PID" 2>/dev/null || true
    wait "$QZ_XVFB_PID" 2>/dev/null || true
    qz_xvfb_started=""
  fi
}

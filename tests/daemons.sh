# Shared by the tests that run Vorlantis under a real screen-saver daemon.
# Sourced after scripts/lib.sh, not run.

xvfb_pid=""
display=""

# The saver a test runs: the program named by its first argument, or the
# build's; the test fails at once without one. Sets binary.
take_saver_binary() {
  binary=${1:-$VORLANTIS_ROOT/build/linux/vorlantis}
  if [ ! -x "$binary" ]; then
    echo "FAIL no saver binary at $binary"
    exit 1
  fi
}

# Starts a virtual screen on a display number the server picks itself
# (-displayfd), so a test never takes a display another one still holds;
# sets xvfb_pid and display. Extra arguments go to Xvfb.
start_xvfb() {
  local work=$1
  shift
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp "$@" 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local deadline=$((SECONDS + 30))
  until [ -s "$work/display" ]; do
    if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "Xvfb did not report a display:"
      cat "$work/xvfb.log"
      return 1
    fi
    sleep 0.05
  done
  display=:$(tr -d '[:space:]' <"$work/display")
}

# A virtual screen as start_xvfb makes it, or the test's end: without one,
# $2 names what failed. Extra arguments go to Xvfb.
need_xvfb() {
  local work=$1 what=$2
  shift 2
  if ! start_xvfb "$work" "$@"; then
    fail "a virtual screen for $what"
    finish
    exit
  fi
}

# A copy of the build's saver in $1/bin, which the daemon may run where the
# build folder is out of its reach; sets expected_exe.
copy_saver() {
  install -d -m 0755 "$1/bin"
  install -m 0755 "$binary" "$1/bin/vorlantis"
  expected_exe=$1/bin/vorlantis
}

# Ends the virtual screen and waits until it is gone, so that its display
# number is free again when the next test asks for one.
stop_xvfb() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}

# Whether process $1 runs: one that has exited but waits to be reaped
# (a zombie, state Z) has ended.
is_running() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# Pixels that are not black in window $1 of $display, from a raw 8-bit RGB
# screenshot written into folder $2.
lit_pixels() {
  if import -display "$display" -window "$1" -depth 8 "rgb:$2/shot.rgb" 2>/dev/null; then
    od -An -v -tu1 -w3 "$2/shot.rgb" | awk '$1 + $2 + $3 > 0 { n++ } END { print n + 0 }'
  else
    echo 0
  fi
}

# Waits up to ten seconds for at least 200 lit pixels in window $1; prints
# the last count and fails when there are too few.
wait_for_points() {
  local lit=0 deadline=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$deadline" ]; do
    lit=$(lit_pixels "$1" "$2")
    [ "$lit" -ge 200 ] && break
    sleep 0.2
  done
  echo "$lit"
  [ "$lit" -ge 200 ]
}

# Windows titled Vorlantis left on $display by a run that has ended. The
# server drops them when it sees the run's connection close, which may come
# a moment after the process is gone, so the count gets up to a second.
vorlantis_windows() {
  local left
  for _ in $(seq 10); do
    left=$(xwininfo -display "$display" -root -tree | grep -c '"Vorlantis"' || true)
    [ "$left" -eq 0 ] && break
    sleep 0.1
  done
  echo "$left"
}

# Every process below process $1, at any depth.
descendants() {
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}

# The running processes named $2 below process $1: a test knows its daemon's
# processes by their descent, since another run's may have the same user
# and name.
running_below() {
  local pid
  for pid in $(descendants "$1"); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$2" ] && is_running "$pid" && echo "$pid"
  done
  return 0
}

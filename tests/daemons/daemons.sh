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

# Waits up to thirty seconds (a busy machine's start and captures) for at
# least 200 lit pixels in window $1; prints the last count and fails when
# there are too few.
wait_for_points() {
  local lit=0 deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    lit=$(lit_pixels "$1" "$2")
    [ "$lit" -ge 200 ] && break
    sleep 0.2
  done
  echo "$lit"
  [ "$lit" -ge 200 ]
}

# The median distance in whole pixels of the lit pixels of window $1 (or
# root) from its centre, from a capture into folder $2; nothing when fewer
# than 200 are lit.
median_distance() {
  local size width height
  # Without a window, xwininfo would wait for a click on one.
  [ -n "$1" ] || return 0
  if [ "$1" = root ]; then size=(-root); else size=(-id "$1"); fi
  read -r width height < <(xwininfo -display "$display" "${size[@]}" |
    awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }') || return 0
  import -display "$display" -window "$1" -depth 8 "rgb:$2/scale.rgb" 2>/dev/null || return 0
  od -An -v -tu1 -w3 "$2/scale.rgb" |
    awk -v w="$width" -v h="$height" '$1 + $2 + $3 > 0 {
      x = (NR - 1) % w - w / 2; y = int((NR - 1) / w) - h / 2
      printf "%d\n", sqrt(x * x + y * y) }' |
    sort -n | awk '{ d[NR] = $1 } END { if (NR >= 200) print d[int((NR + 1) / 2)] }' || true
}

# Whether window $1 shows the full-screen picture, not the preview's
# quarter scale, from twelve looks or more across a few patterns; folder
# $2 holds the captures. Inside the projection's sphere, the full-screen
# scale sets every pattern's points about sqrt(60 x width) x 0.6 pixels or
# more from the centre (131 at 800 wide), the preview scale a quarter of
# that; the smallest median of the looks must reach three quarters of the
# full figure. A pattern that settles on a cycle of a few pixels gives a look
# no median, and it lasts its full length, seconds on a busy machine, so the
# looks go on until six have had one, up to forty. Prints what it saw.
full_screen_scale() {
  local screen_width floor medians="" smallest="" median looks=0 tries=0
  screen_width=$(xwininfo -display "$display" -root | awk '/^ *Width:/ { print $2 }')
  floor=$(awk -v w="$screen_width" 'BEGIN { printf "%d", 0.45 * sqrt(60 * w) }')
  while { [ "$tries" -lt 12 ] || [ "$looks" -lt 6 ]; } && [ "$tries" -lt 40 ]; do
    tries=$((tries + 1))
    median=$(median_distance "$1" "$2")
    if [ -n "$median" ]; then
      medians="$medians $median"
      looks=$((looks + 1))
      if [ -z "$smallest" ] || [ "$median" -lt "$smallest" ]; then smallest=$median; fi
    fi
    sleep 0.3
  done
  echo "median distances from the centre:${medians:- none}, $((tries - looks)) of $tries looks with under 200 lit pixels; floor $floor px"
  [ "$looks" -ge 6 ] && [ "$smallest" -ge "$floor" ]
}

# Windows titled Vorlantis left on $display by a run that has ended. The
# server drops them when it sees the run's connection close, which may come
# a moment after the process is gone (longer on a busy machine), so the
# count gets up to ten seconds.
vorlantis_windows() {
  local left
  for _ in $(seq 100); do
    left=$(xwininfo -display "$display" -root -tree | grep -c '"Vorlantis"' || true)
    [ "$left" -eq 0 ] && break
    sleep 0.1
  done
  echo "$left"
}

now_ms() { date +%s%3N; }

# After its host was told to end it: whether the saver process $1 ends
# within a second of its window $2 going. The host gets up to ten seconds
# (its own time, longer on a busy machine) to take the window away or to
# end the saver itself; only what follows is the saver's. Prints what it
# saw.
ends_with_its_window() {
  local pid=$1 window=$2 start gone="" now
  start=$(now_ms)
  while is_running "$pid"; do
    now=$(now_ms)
    if [ -z "$gone" ] && ! xwininfo -display "$display" -id "$window" >/dev/null 2>&1; then
      gone=$now
    fi
    if [ -n "$gone" ] && [ $((now - gone)) -gt 1000 ]; then
      echo "still running $((now - gone)) ms after its window went"
      return 1
    fi
    if [ -z "$gone" ] && [ $((now - start)) -gt 10000 ]; then
      echo "still running $((now - start)) ms after, and its window is still there"
      return 1
    fi
    sleep 0.05
  done
  now=$(now_ms)
  echo "ended after $((now - start)) ms${gone:+, $((now - gone)) ms after its window went}"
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

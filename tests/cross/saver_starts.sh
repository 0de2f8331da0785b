#!/usr/bin/env bash
# A saver built for another processor, run under that processor's emulator
# on a private Xvfb: started with /s it draws points on the screen, and one
# key press ends it with status 0.
#   saver_starts.sh PROGRAM WORK-FOLDER RUNNER...
source "$(dirname "$0")/../../scripts/lib.sh"
source "$VORLANTIS_ROOT/tests/daemons/daemons.sh"
program=$1
work=$2
shift 2
runner=("$@")
mkdir -p "$work"

need_xvfb "$work" "the emulated saver"
saver_pid=""
stop_all() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  stop_xvfb
}
trap stop_all EXIT

DISPLAY=$display "${runner[@]}" "$program" /s >"$work/saver.log" 2>&1 &
saver_pid=$!

# Emulated, the program takes a few seconds more to start than natively.
draws() {
  local lit=0 deadline=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$deadline" ] && is_running "$saver_pid"; do
    lit=$(lit_pixels root "$work")
    [ "$lit" -ge 200 ] && break
    sleep 0.5
  done
  echo "lit pixels on the screen: $lit"
  [ "$lit" -ge 200 ]
}
check "/s draws on the screen" draws

ends_on_a_key() {
  DISPLAY=$display xdotool key --clearmodifiers space
  local deadline=$((SECONDS + 60))
  while is_running "$saver_pid"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "the saver was still running a minute after the key press"
      return 1
    fi
    sleep 0.1
  done
  local status=0
  wait "$saver_pid" || status=$?
  saver_pid=""
  echo "the saver ended with status $status"
  [ "$status" -eq 0 ]
}
check "a key press ends it" ends_on_a_key
if [ "$failed" -ne 0 ]; then cat "$work/saver.log"; fi
finish

#!/usr/bin/env bash
# Input parity between the drivers: the Linux input log (tests/contract/
# input_log.cpp) gets the same real input through xdotool twice, once on a
# plain Xvfb, where it takes the X11 driver, and once in a private sway
# nested on an Xvfb, where it takes the Wayland driver; the two accounts of
# the messages its window received are compared. Every wait is bounded.
#
#   tests/wayland/compare_input_of_drivers.sh SESSION INPUT_LOG
#
# SESSION is vorlantis-wayland-session, INPUT_LOG the input log's build.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
set +e
source "$VORLANTIS_ROOT/tests/daemons/daemons.sh"

log() { printf '[%ss] %s\n' "$SECONDS" "$*" >&2; }
die() {
  log "FAIL: $*"
  exit 1
}

# The input and the set of messages compared.
source "$VORLANTIS_ROOT/tests/support/parity_inputs.sh"

# The messages compared, as against Win32: WM_DESTROY, the activation
# messages, WM_CLOSE, the key messages, SC_CLOSE and the mouse messages
# after the mark before
# ShowWindow. Both builds run the same core, so every message it makes
# from the drivers' input must agree; no difference is accepted:
# - keys come from the compositor's keymap on Wayland and the server's on
#   X11, both the same layout (us) here, so virtual keys and scan codes
#   agree;
# - the pointer entering the surface as it appears and the window
#   appearing under the pointer are both the first WM_MOUSEMOVE.

# Runs "$@" (the log, in its driver's setting) with DISPLAY naming the
# server that takes the input; the log goes to $out/$name.log and the
# compared part to $out/$name.compared.
run_pass() {
  local name=$1 pid waited=0 step
  shift
  xdotool mousemove 400 300
  sleep 0.3
  "$@" </dev/null >"$out/$name.log" 2>"$out/$name.err" &
  pid=$!
  until grep -qx ShowWindow "$out/$name.log" 2>/dev/null; do
    if [ "$waited" -ge 200 ] || ! kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null
      die "$name: the log's window never appeared: $(cat "$out/$name.err")"
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  # The window's own appearance plays out before any input: its first
  # WM_MOUSEMOVE, from the pointer it appeared under, is in the log.
  waited=0
  # One program reads the log: grep -q leaving a pipe early would fail it
  # under pipefail.
  until awk '$0 == "ShowWindow" { shown = 1 } shown && /^0x0200 / { found = 1; exit }
      END { exit !found }' "$out/$name.log"; do
    if [ "$waited" -ge 600 ] || ! kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null
      die "$name: no mouse move from the window's appearance within 60s: $(cat "$out/$name.err")"
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  for step in "${inputs[@]}"; do
    # shellcheck disable=SC2086
    xdotool $step
    sleep 0.3
  done
  waited=0
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$waited" -ge 300 ]; then
      kill "$pid" 2>/dev/null
      die "$name: Alt+F4 did not end the log within 30s"
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$pid" || die "$name: the log ended with status $?: $(cat "$out/$name.err")"
  sed -n '/^ShowWindow$/,$p' "$out/$name.log" | grep -E "$compared" >"$out/$name.compared"
  log "$name: $(wc -l <"$out/$name.compared") messages compared of $(wc -l <"$out/$name.log")"
}

if [ "${1:-}" = --wayland-pass ]; then
  # Inside the session: the log runs as the session's user, the input goes
  # to the Xvfb that sway is nested on.
  out=$3
  export DISPLAY=$VORLANTIS_SESSION_DISPLAY
  # shellcheck disable=SC2086
  run_pass wayland $VORLANTIS_SESSION_AS_USER "$2"
  exit 0
fi

session=${1:?usage: compare_input_of_drivers.sh SESSION INPUT_LOG}
input_log=${2:?usage: compare_input_of_drivers.sh SESSION INPUT_LOG}
out=$(mktemp -d /tmp/vorlantis-parity.XXXXXX)
chmod 0755 "$out"
trap 'stop_xvfb; rm -rf "$out"' EXIT
# The Wayland pass runs the log as the session's user, who may not enter the
# folder the build is in (a clone in root's home): both passes run a copy.
cp "$input_log" "$out/vorlantis-input-log"
chmod 0755 "$out/vorlantis-input-log"
input_log=$out/vorlantis-input-log

start_xvfb "$out" || die "no Xvfb for the X11 pass"
export DISPLAY=$display
run_pass x11 env -i PATH="$PATH" DISPLAY="$display" "$input_log"
stop_xvfb
unset DISPLAY

"$session" -- bash "${BASH_SOURCE[0]}" --wayland-pass "$input_log" "$out" ||
  die "the Wayland pass failed"

if ! diff -u "$out/x11.compared" "$out/wayland.compared" >"$out/difference"; then
  cat "$out/difference" >&2
  die "the Wayland driver's messages differ from the X11 driver's (- X11, + Wayland)"
fi
log "the same $(wc -l <"$out/x11.compared") messages from both drivers"
echo "1 passed, 0 failed"

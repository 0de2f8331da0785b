#!/usr/bin/env bash
# Sends the same real X input, through xdotool on one Xvfb, to the input
# log's X11 build and then to its Windows build under Wine, and compares the
# two accounts of the messages their windows received. Win32 is the judge:
# any difference left after the accepted ones below fails the test.
#
# The environment names the Wine state folder the Wine fixture made
# (VORLANTIS_WINE_STATE) and the two builds (VORLANTIS_INPUT_LOG_X11,
# VORLANTIS_INPUT_LOG_WINDOWS). Every wait is bounded.
set -uo pipefail

state=${VORLANTIS_WINE_STATE:?}
x11_build=${VORLANTIS_INPUT_LOG_X11:?}
windows_build=${VORLANTIS_INPUT_LOG_WINDOWS:?}
out=$state/input
mkdir -p "$out"

export WINEPREFIX=$state/prefix
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
# The Wine fixture's own server, and only while it runs: a stale number may
# by now name somebody else's display.
kill -0 "$(cat "$state/xvfb.pid" 2>/dev/null)" 2>/dev/null || {
  echo "compare_input_with_win32: the Wine fixture's X server is not running" >&2
  exit 1
}
DISPLAY=":$(head -n 1 "$state/display")" || exit 1
export DISPLAY

log() { printf '[%ss] %s\n' "$SECONDS" "$*" >&2; }
fail() {
  log "FAIL: $*"
  exit 1
}

# The input and the set of messages compared.
source "$(dirname "${BASH_SOURCE[0]}")/../support/parity_inputs.sh"

# The messages both builds must agree on: WM_DESTROY, WM_ACTIVATE and
# WM_ACTIVATEAPP (a full-screen run ends on losing them), WM_CLOSE, the key
# messages, WM_SYSCOMMAND with SC_CLOSE and the mouse messages, after the
# mark the log writes before ShowWindow. Accepted differences, all outside
# this set, and why each changes nothing for the saver:
# - WM_CHAR and WM_SYSCHAR: Windows' TranslateMessage makes characters; the
#   saver reads none, and our layer's TranslateMessage makes none.
# - WM_SYSCOMMAND other than SC_CLOSE (SC_KEYMENU after Alt, F10 or
#   Alt+letter): the menu key, which does nothing to a window without a menu.
# - Every other message Wine sends (creation, WM_NCACTIVATE, focus, painting,
#   hit tests, cursor shape, the context menu, destruction's aftermath): the
#   saver handles none, and DefWindowProcA does nothing with them it needs.

# The id of the log's window once it is shown, waiting up to 60 seconds.
shown_window() {
  local waited=0 window=""
  while [ -z "$window" ]; do
    [ "$waited" -ge 600 ] && return 1
    sleep 0.1
    waited=$((waited + 1))
    window=$(xdotool search --onlyvisible --name '^Vorlantis input log$' 2>/dev/null | head -n 1)
  done
  echo "$window"
}

# Runs "$@" every tenth of a second until it succeeds, up to $1 seconds;
# fails with $2 then.
wait_for() {
  local limit=$1 failure=$2 waited=0
  shift 2
  until "$@"; do
    [ "$waited" -ge $((limit * 10)) ] && fail "$failure within ${limit}s"
    sleep 0.1
    waited=$((waited + 1))
  done
}

# The window has appeared under the pointer once the log holds the mouse
# move that brings, after its mark. One program reads the log, since a
# reader leaving a pipe early would fail it under pipefail.
appeared() {
  awk '{ sub(/\r$/, "") } $0 == "ShowWindow" { shown = 1 }
    shown && /^0x0200 / { found = 1; exit } END { exit !found }' "$1"
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Runs one build ("$@"), sends it the input, and leaves its account in
# $out/$name.log and the compared part in $out/$name.compared.
run_build() {
  local name=$1 pid window waited=0 step
  shift
  xdotool mousemove 400 300
  sleep 0.3
  "$@" </dev/null >"$out/$name.log" 2>"$out/$name.err" &
  pid=$!
  window=$(shown_window) || {
    kill "$pid" 2>/dev/null
    fail "$name: the log's window never appeared"
  }
  # The window's own appearance plays out before any input.
  wait_for 60 "$name: no mouse move from the window's appearance" appeared "$out/$name.log"
  xdotool windowfocus "$window" 2>/dev/null
  wait_for 30 "$name: the log's window never took the focus" focused "$window"
  for step in "${inputs[@]}"; do
    # shellcheck disable=SC2086
    xdotool $step
    sleep 0.3
  done
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$waited" -ge 300 ]; then
      kill "$pid" 2>/dev/null
      fail "$name: Alt+F4 did not end the log within 30s"
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$pid" || fail "$name: the log ended with status $?"
  tr -d '\r' <"$out/$name.log" | sed -n '/^ShowWindow$/,$p' | grep -E "$compared" \
    >"$out/$name.compared"
  log "$name: $(wc -l <"$out/$name.compared") messages compared of $(wc -l <"$out/$name.log")"
}

run_build x11 "$x11_build"
run_build windows wine "$windows_build"
if ! diff -u "$out/windows.compared" "$out/x11.compared" >"$out/difference"; then
  cat "$out/difference" >&2
  fail "the X11 layer's messages differ from Win32's (- Win32, + X11)"
fi
log "the same $(wc -l <"$out/x11.compared") messages from both builds"

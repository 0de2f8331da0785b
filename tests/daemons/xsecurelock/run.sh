#!/usr/bin/env bash
# Vorlantis under the real xsecurelock, on its own Xvfb, with
# XSECURELOCK_SAVER naming the wrapper the package installs for the hosts
# that hand their window over in XSCREENSAVER_WINDOW; xsecurelock hands it
# over in decimal.
#
#   tests/daemons/xsecurelock/run.sh [BINARY]
#
# Given the installed /usr/bin/vorlantis, the installed wrapper runs it;
# otherwise the source tree's wrapper runs a copy of BINARY put first on
# xsecurelock's PATH. The test ends the lock with SIGTERM, as no password is
# typed. Ends with a line "N passed, M failed"; exit status 1 on a failure.
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib.sh"
source "$VORLANTIS_ROOT/tests/daemons/daemons.sh"

take_saver_binary "${1:-}"
work=$(mktemp -d /tmp/vorlantis-xsl.XXXXXX)
locker=""
cleanup() {
  set +e
  [ -n "$locker" ] && kill "$locker" 2>/dev/null && wait "$locker" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

path=/usr/local/bin:/usr/bin:/bin
if [ "$binary" = /usr/bin/vorlantis ]; then
  wrapper=/usr/libexec/xscreensaver/vorlantis-hosted
  expected_exe=/usr/bin/vorlantis
else
  wrapper=$VORLANTIS_ROOT/packaging/vorlantis-hosted
  copy_saver "$work"
  path=$work/bin:$path
fi

need_xvfb "$work" xsecurelock
echo "xsecurelock on $display running $wrapper"
env -i PATH="$path" HOME="$work" DISPLAY="$display" XSECURELOCK_SAVER="$wrapper" \
  xsecurelock >"$work/xsecurelock.log" 2>&1 &
locker=$!

pid=""
for _ in $(seq 300); do
  pid=$(running_below "$locker" vorlantis | head -n 1)
  [ -n "$pid" ] && break
  sleep 0.1
done
if [ -z "$pid" ]; then
  fail "xsecurelock starts vorlantis through the wrapper"
  cat "$work/xsecurelock.log"
  finish
  exit
fi
check "xsecurelock starts vorlantis through the wrapper (pid $pid, $(tr '\0' ' ' <"/proc/$pid/cmdline"))" \
  test "$(readlink "/proc/$pid/exe")" = "$expected_exe"

window=$(tr '\0' '\n' <"/proc/$pid/cmdline" | sed -n '/^-p$/{n;p;q}')
handed=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
check "the saver draws into -p $window, the decimal XSCREENSAVER_WINDOW it was handed" \
  eval '[[ "$window" =~ ^[0-9]+$ ]] && [ "$window" = "$handed" ]'
# Its saver windows live in the composite overlay, which a capture of one
# window does not reach: the capture of the whole screen shows them.
if lit=$(wait_for_points root "$work") && is_running "$pid"; then
  pass "points appear on xsecurelock's screen ($lit lit pixels)"
else
  fail "points appear on xsecurelock's screen ($lit lit pixels)"
fi
if scale=$(full_screen_scale root "$work"); then
  pass "the picture on xsecurelock's screen has the full-screen scale ($scale)"
else
  fail "the picture on xsecurelock's screen has the full-screen scale ($scale)"
fi

# The lock ends; the saver goes with it, within a second of its window.
kill "$locker" 2>/dev/null || true
wait "$locker" 2>/dev/null || true
locker=""
if ending=$(ends_with_its_window "$pid" "$window"); then
  pass "ending xsecurelock ends vorlantis ($ending)"
else
  fail "ending xsecurelock ends vorlantis (pid $pid $ending)"
fi
check "no window titled Vorlantis is left" test "$(vorlantis_windows)" -eq 0
finish

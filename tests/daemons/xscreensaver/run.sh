#!/usr/bin/env bash
# Vorlantis under the real XScreenSaver daemon, on its own Xvfb.
#
#   tests/daemons/xscreensaver/run.sh [BINARY]
#
# BINARY is the saver to run (default build/linux/vorlantis). Given the
# installed /usr/bin/vorlantis, the settings file is the package's example
# file as shipped, so the documented programs line itself is what runs;
# otherwise the example's line is pointed at a copy of BINARY that the test
# user can run.
#
# XScreenSaver refuses to run display modes as root, so the daemon runs as
# an unprivileged user that this script creates; where it cannot, the test
# is skipped. Ends with a line "N passed, M failed"; exit status 1 on a failure.
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib.sh"
source "$VORLANTIS_ROOT/tests/daemons/daemons.sh"
root=$VORLANTIS_ROOT
take_saver_binary "${1:-}"
user=${VORLANTIS_E2E_USER:-vorlantis-e2e}

ensure_user() {
  id -u "$user" >/dev/null 2>&1 && return 0
  [ "$(id -u)" -eq 0 ] || return 1
  useradd --create-home --shell /bin/sh "$user" >/dev/null 2>&1
}

if ! ensure_user; then
  echo "skipped: cannot create the unprivileged user '$user' that XScreenSaver needs (run as root)"
  exit 0
fi

home=$(getent passwd "$user" | cut -d: -f6)
work=$(mktemp -d /tmp/vorlantis-xss.XXXXXX)
chmod 0755 "$work"
daemon_log=$work/xscreensaver.log

as_user() {
  runuser -u "$user" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" DISPLAY="$display" "$@"
}

# The daemon, run as the test user; daemon_runner is the process that runs
# it, and the daemon itself is found below that one.
daemon_runner=""
start_daemon() {
  as_user xscreensaver -no-splash >"$daemon_log" 2>&1 &
  daemon_runner=$!
}

# Callable while the script stops at errors: a daemon that is already gone
# is what this wants.
stop_daemon() {
  [ -n "$daemon_runner" ] || return 0
  as_user xscreensaver-command -exit >/dev/null 2>&1 || true
  local daemon
  for daemon in $(running_below "$daemon_runner" xscreensaver); do
    for _ in $(seq 20); do is_running "$daemon" || break; sleep 0.1; done
    kill "$daemon" 2>/dev/null || true
    for _ in $(seq 20); do is_running "$daemon" || break; sleep 0.1; done
    kill -KILL "$daemon" 2>/dev/null || true
  done
  wait "$daemon_runner" 2>/dev/null || true
  daemon_runner=""
}

cleanup() {
  set +e
  stop_daemon
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

# The settings: the example file's lines, with the saver's own path where the
# test does not run the installed one, after settings that keep the daemon
# quiet and predictable on a virtual screen.
example=$root/packaging/xscreensaver.example
saver_command=vorlantis
if [ "$binary" = /usr/bin/vorlantis ]; then
  example=/usr/share/doc/vorlantis/xscreensaver.example
  expected_exe=/usr/bin/vorlantis
else
  copy_saver "$work"
  saver_command=$expected_exe
fi
{
  printf 'timeout:\t8:00:00\ncycle:\t\t0:00:00\nsplash:\t\tFalse\nfade:\t\tFalse\n'
  printf 'unfade:\t\tFalse\ndpmsEnabled:\tFalse\nverbose:\tTrue\n'
  sed "s|^\([[:space:]]*\)vorlantis -p|\1$saver_command -p|" "$example"
} >"$home/.xscreensaver"
chown "$user": "$home/.xscreensaver"

# A virtual screen that the test user may use (-ac).
need_xvfb "$work" XScreenSaver -ac
echo "XScreenSaver on $display running $saver_command"

# Nothing is asked of the daemon before it answers.
daemon_answers() {
  local deadline=$((SECONDS + 30))
  until as_user xscreensaver-command -version >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] && kill -0 "$daemon_runner" 2>/dev/null || return 1
    sleep 0.1
  done
}

# What a daemon that does not answer is doing, and what it wrote.
show_daemon() {
  local daemon
  kill -0 "$daemon_runner" 2>/dev/null || echo "the daemon has ended"
  for daemon in $(running_below "$daemon_runner" xscreensaver); do
    echo "xscreensaver pid $daemon: $(grep '^State' "/proc/$daemon/status" || true), waiting in $(cat "/proc/$daemon/wchan" 2>/dev/null)"
  done
  echo "X clients: $(xlsclients -display "$display" 2>&1 | tr '\n' ';')"
  echo "--- XScreenSaver's log"
  cat "$daemon_log" 2>/dev/null || true
}

# A daemon has been seen, once in many runs, to stop after its first log
# lines and never answer. That stall is the daemon's own, not the saver's:
# it is shown and the daemon started once more; a second silence fails.
started=$(date +%s.%N)
start_daemon
if ! daemon_answers; then
  echo "XScreenSaver did not answer within 30 seconds; starting it once more"
  show_daemon
  stop_daemon
  started=$(date +%s.%N)
  start_daemon
  if ! daemon_answers; then
    fail "XScreenSaver answers on $display within 30 seconds"
    show_daemon
    finish
    exit
  fi
fi
echo "XScreenSaver answered after $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"

# The running vorlantis processes that this test's daemon started.
saver_pids() { running_below "$daemon_runner" vorlantis; }

# Waits up to $1 tenths of a second for the saver to run; prints its pid.
wait_for_saver() {
  local pids=""
  for _ in $(seq "$1"); do
    pids=$(saver_pids)
    [ -n "$pids" ] && break
    sleep 0.1
  done
  echo "$pids" | head -n 1
}

# Waits up to $1 tenths of a second for no saver process to be left.
wait_for_no_saver() {
  for _ in $(seq "$1"); do
    [ -z "$(saver_pids)" ] && return 0
    sleep 0.1
  done
  return 1
}

# The window XScreenSaver handed the saver: the argument after -p.
saver_window() {
  tr '\0' '\n' <"/proc/$1/cmdline" | sed -n '/^-p$/{n;p;q}'
}

# Activating starts the saver, and it draws into XScreenSaver's window.
check_activation() {
  local round=$1 pid window lit
  as_user xscreensaver-command -activate >/dev/null
  pid=$(wait_for_saver 300)
  if [ -z "$pid" ]; then
    fail "$round: -activate starts vorlantis"
    return 1
  fi
  if [ "$(readlink "/proc/$pid/exe")" = "$expected_exe" ]; then
    pass "$round: -activate starts vorlantis (pid $pid, $(tr '\0' ' ' <"/proc/$pid/cmdline"))"
  else
    fail "$round: -activate starts vorlantis (pid $pid runs $(readlink "/proc/$pid/exe"))"
  fi

  window=$(saver_window "$pid" || true)
  if lit=$(wait_for_points "$window" "$work") && kill -0 "$pid" 2>/dev/null; then
    pass "$round: points appear in XScreenSaver's window $window ($lit lit pixels)"
  else
    fail "$round: points appear in XScreenSaver's window ${window:-?} ($lit lit pixels)"
  fi
  local scale
  if scale=$(full_screen_scale "$window" "$work"); then
    pass "$round: the picture in XScreenSaver's window has the full-screen scale ($scale)"
  else
    fail "$round: the picture in XScreenSaver's window has the full-screen scale ($scale)"
  fi
}

# Waits up to $2 tenths of a second for XScreenSaver to say it is killing
# process $1. Its own helper can be slow to get there (seen: two seconds
# after a quick activate-deactivate), which is not the saver's time.
wait_for_kill_order() {
  for _ in $(seq "$2"); do
    grep -q "killing pid $1 " "$daemon_log" && return 0
    sleep 0.1
  done
  return 1
}

# The helper that the daemon last told to stop, if it is still running.
unstopped_helper() {
  local helper
  helper=$(sed -n 's/.*pid \([0-9]*\): killing xscreensaver-gfx.*/\1/p' "$daemon_log" | tail -n 1)
  [ -n "$helper" ] && is_running "$helper" && echo "$helper"
}

# The daemon's helper has been seen, once under load, to sit on its SIGTERM
# until some later X event woke it, so the saver was never told to end. That
# stall is the helper's own: the daemon's order is given to it once more.
repeat_stop_order() {
  local helper
  helper=$(unstopped_helper) || return 1
  echo "xscreensaver-gfx (pid $helper) has not acted on its SIGTERM after 10 s," \
    "$(grep '^State' "/proc/$helper/status" || true), waiting in $(cat "/proc/$helper/wchan" 2>/dev/null);" \
    "sending it once more"
  kill -TERM "$helper" 2>/dev/null
}

# Deactivating ends the saver within a second of XScreenSaver telling it to
# end, and leaves nothing behind.
check_deactivation() {
  local round=$1 left pid
  pid=$(saver_pids | head -n 1)
  as_user xscreensaver-command -deactivate >/dev/null
  if ! wait_for_kill_order "$pid" 100 && repeat_stop_order; then
    wait_for_kill_order "$pid" 100 || true
  fi
  if wait_for_no_saver 10; then
    left=$(vorlantis_windows)
    if [ "$left" -eq 0 ]; then
      pass "$round: -deactivate ends vorlantis within a second, no process or window left"
    else
      fail "$round: -deactivate leaves $left window(s) titled Vorlantis"
    fi
  else
    fail "$round: -deactivate ends vorlantis within a second (still running: $(saver_pids | tr '\n' ' '))"
  fi
}

# A second round shows that nothing from the first one blocks a new start.
for round in first second; do
  check_activation "$round" || break
  check_deactivation "$round"
done

if [ "$failed" -ne 0 ]; then
  echo "--- XScreenSaver's log"
  tail -n 40 "$daemon_log"
fi
finish

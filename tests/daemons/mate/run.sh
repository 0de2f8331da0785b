#!/usr/bin/env bash
# Vorlantis under MATE's real screen saver daemon, on its own Xvfb and D-Bus
# session, chosen the way MATE's settings choose a theme.
#
#   tests/daemons/mate/run.sh [BINARY]
#
# BINARY is the saver to run (default build/linux/vorlantis). Given the
# installed /usr/bin/vorlantis, the daemon runs the package's own theme
# (screensavers-vorlantis) and wrapper. Otherwise the source tree's theme and
# wrapper run a copy of BINARY: the daemon drops a theme whose program lies
# outside the directories it trusts, so the wrapper is copied there under a
# name of this run's own, the theme goes into this run's data folder, and the
# copy of BINARY comes first on the daemon's PATH. Needs root for that copy.
# Ends with a line "N passed, M failed"; exit status 1 on a failure.
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib.sh"
source "$VORLANTIS_ROOT/tests/daemons/daemons.sh"

hack_dir=/usr/libexec/xscreensaver

# Inside the D-Bus session: choose the theme, start the daemon, then two
# rounds of activating and deactivating.
in_session() {
  local daemon_log=$work/mate-screensaver.log daemon
  gsettings set org.mate.screensaver mode single
  gsettings set org.mate.screensaver themes "['$theme_id']"
  gsettings set org.mate.screensaver lock-enabled false
  gsettings set org.mate.screensaver idle-activation-enabled false
  mate-screensaver --no-daemon --debug >"$daemon_log" 2>&1 &
  daemon=$!
  if ! wait_for_daemon "$daemon"; then
    fail "mate-screensaver answers on the session bus within 30 seconds"
    tail -n 40 "$daemon_log"
    finish
    return
  fi
  local round
  for round in first second; do
    check_activation "$round" "$daemon" || break
    check_deactivation "$round" "$daemon"
  done
  mate-screensaver-command --exit >/dev/null 2>&1 || true
  stop_daemon "$daemon"
  if [ "$failed" -ne 0 ]; then
    echo "--- mate-screensaver's log"
    grep -v '^\[gs_\(listener\|watcher\|manager\)_' "$daemon_log" | tail -n 40
  fi
  finish
}

# Nothing is asked of the daemon before it answers on the bus.
wait_for_daemon() {
  local deadline=$((SECONDS + 30))
  until mate-screensaver-command --query >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] && is_running "$1" || return 1
    sleep 0.1
  done
}

# Its exit status is of no interest here, only that it has gone.
stop_daemon() {
  local _
  for _ in $(seq 20); do is_running "$1" || break; sleep 0.1; done
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# The running vorlantis that daemon $1 started.
saver_pid() { running_below "$1" vorlantis | head -n 1; }

# The argument after -p, and the window the daemon handed over.
saver_window() { tr '\0' '\n' <"/proc/$1/cmdline" | sed -n '/^-p$/{n;p;q}'; }
handed_window() { tr '\0' '\n' <"/proc/$1/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p'; }

check_activation() {
  local round=$1 daemon=$2 pid="" window handed lit _
  mate-screensaver-command --activate >/dev/null
  for _ in $(seq 300); do
    pid=$(saver_pid "$daemon")
    [ -n "$pid" ] && break
    sleep 0.1
  done
  if [ -z "$pid" ]; then
    fail "$round: --activate starts vorlantis"
    return 1
  fi
  local exe
  exe=$(readlink "/proc/$pid/exe")
  if [ "$exe" = "$expected_exe" ]; then
    pass "$round: --activate starts vorlantis (pid $pid, $(tr '\0' ' ' <"/proc/$pid/cmdline"))"
  else
    fail "$round: --activate starts vorlantis (pid $pid runs $exe)"
  fi
  window=$(saver_window "$pid")
  handed=$(handed_window "$pid")
  if [ -n "$window" ] && [ "$window" = "$handed" ]; then
    pass "$round: the saver draws into -p $window, the XSCREENSAVER_WINDOW it was handed"
  else
    fail "$round: the saver's -p '$window' is the XSCREENSAVER_WINDOW '$handed' it was handed"
  fi
  if lit=$(wait_for_points "$window" "$work") && is_running "$pid"; then
    pass "$round: points appear in the daemon's window $window ($lit lit pixels)"
  else
    fail "$round: points appear in the daemon's window $window ($lit lit pixels)"
  fi
  local scale
  if scale=$(full_screen_scale "$window" "$work"); then
    pass "$round: the picture in the daemon's window has the full-screen scale ($scale)"
  else
    fail "$round: the picture in the daemon's window has the full-screen scale ($scale)"
  fi
}

# Deactivating ends the saver, within a second of its window going when the
# daemon takes the window first, and leaves no window behind.
check_deactivation() {
  local round=$1 pid window ending
  pid=$(saver_pid "$2")
  # Read before the saver can end, while its /proc entry still exists.
  window=$(saver_window "$pid")
  mate-screensaver-command --deactivate >/dev/null
  if ! ending=$(ends_with_its_window "$pid" "$window"); then
    fail "$round: --deactivate ends vorlantis (pid $pid $ending)"
    return
  fi
  local left
  left=$(vorlantis_windows)
  if [ "$left" -eq 0 ]; then
    pass "$round: --deactivate ends vorlantis ($ending), no process or window left"
  else
    fail "$round: --deactivate leaves $left window(s) titled Vorlantis"
  fi
}

if [ "${1:-}" = --in-session ]; then
  in_session
  exit
fi

take_saver_binary "${1:-}"
work=$(mktemp -d /tmp/vorlantis-mate.XXXXXX)
test_wrapper=""
cleanup() {
  set +e
  stop_xvfb
  [ -n "$test_wrapper" ] && rm -f "$test_wrapper"
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/config" "$work/cache" "$work/data/applications/screensavers" "$work/bin"
mkdir -m 0700 "$work/runtime"
path=/usr/local/bin:/usr/bin:/bin

if [ "$binary" = /usr/bin/vorlantis ]; then
  theme_id=screensavers-vorlantis
  expected_exe=/usr/bin/vorlantis
else
  if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: copying the wrapper into $hack_dir, which the daemon trusts, needs root"
    exit 0
  fi
  name=vorlantis-test-$$
  test_wrapper=$hack_dir/$name
  install -D -m 0755 "$VORLANTIS_ROOT/packaging/vorlantis-hosted" "$test_wrapper"
  sed -e "s|^Exec=.*|Exec=$test_wrapper|" -e "s|^TryExec=.*|TryExec=$test_wrapper|" \
    "$VORLANTIS_ROOT/packaging/vorlantis.desktop" >"$work/data/applications/screensavers/$name.desktop"
  theme_id=screensavers-$name
  copy_saver "$work"
  path=$work/bin:$path
fi

need_xvfb "$work" "the daemon"
echo "mate-screensaver on $display running theme $theme_id"
# The session's programs and the bus's services share this private
# environment, so the daemon reads the settings gsettings writes.
status=0
env -i PATH="$path" HOME="$work/home" DISPLAY="$display" XDG_CURRENT_DESKTOP=MATE \
  XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  XDG_DATA_HOME="$work/data" work="$work" theme_id="$theme_id" expected_exe="$expected_exe" \
  timeout -k 10 300 dbus-run-session -- bash "${BASH_SOURCE[0]}" --in-session || status=$?
exit "$status"

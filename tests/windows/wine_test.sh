#!/usr/bin/env bash
# One Wine test of the Windows saver, or the set-up and take-down they share.
#
#   wine_test.sh setup            private virtual X server and 32-bit prefix
#   wine_test.sh teardown         stops this run's wineserver and X server
#   wine_test.sh unit <exe>       runs a Windows unit-test program
#   wine_test.sh <scenario>       one of the scenarios below
#   wine_test.sh installer_round_trip <setup.exe> <version>
#   wine_test.sh installer_keeps_another_saver <setup.exe>
#                                 the installer's scenarios
#
# The environment names the state folder (VORLANTIS_WINE_STATE), the saver
# (VORLANTIS_SCR, a Linux or a Windows path) and the Win32 test host
# (VORLANTIS_TESTHOST). Every wait is
# bounded and everything this script starts is stopped on the way out, so a
# fault shows as a failure, never as a hang.
set -uo pipefail

state=${VORLANTIS_WINE_STATE:?}
scr=${VORLANTIS_SCR:-}
testhost=${VORLANTIS_TESTHOST:-}
screen_width=800
screen_height=600

export WINEPREFIX=$state/prefix
export WINEARCH=win32
export WINEDEBUG=-all
# No Mono or Gecko installers on a fresh prefix, and no desktop menu entries.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
# Only this run's own server: a display number left from a stopped run may
# by now belong to somebody else's, and the caller's DISPLAY is not ours.
unset DISPLAY
if [ -f "$state/display" ] && [ -f "$state/xvfb.pid" ] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null; then
  export DISPLAY=":$(head -n 1 "$state/display")"
fi

log() { printf '[%ss] %s\n' "$SECONDS" "$*" >&2; }
fail() {
  log "FAIL: $*"
  exit 1
}

# Processes this test started, stopped when it ends however it ends.
started=()
stop_started() {
  local pid
  for pid in "${started[@]}"; do
    kill -0 "$pid" 2>/dev/null && kill "$pid" 2>/dev/null
  done
  return 0
}
trap stop_started EXIT

# Starts the saver with the given arguments in the background; sets
# saver_pid.
saver_pid=0
start_saver() {
  local file=$scr
  case $scr in
  [A-Za-z]:\\*) file=$(winepath -u "$scr" 2>/dev/null) ;;
  esac
  [ -f "$file" ] || fail "no saver at $scr"
  wine "$scr" "$@" </dev/null >"$state/saver.out" 2>&1 &
  saver_pid=$!
  started+=("$saver_pid")
}

# Waits up to $2 seconds for process $1 to end; its exit status lands in
# exit_status. Fails, after killing it, if it is still running.
exit_status=0
wait_for_exit() {
  local pid=$1 limit=$2 waited=0
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$waited" -ge $((limit * 10)) ]; then
      kill "$pid" 2>/dev/null
      fail "process $pid still running after ${limit}s"
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$pid"
  exit_status=$?
}

# Expects process $1 to end within $2 seconds with status $3.
expect_exit() {
  wait_for_exit "$1" "$2"
  [ "$exit_status" -eq "$3" ] || fail "exit status $exit_status, expected $3"
  log "ended with status $exit_status"
}

# Asks "$@" once a second, up to $1 seconds, until it prints something;
# sets found to that answer, or fails with $2.
found=""
poll_until_found() {
  local limit=$1 failure=$2 waited=0
  shift 2
  while [ "$waited" -lt "$limit" ]; do
    found=$("$@")
    [ -n "$found" ] && return 0
    sleep 1
    waited=$((waited + 1))
  done
  fail "$failure within ${limit}s"
}

# Waits up to $2 seconds for no visible window titled $1.
poll_until_gone() {
  local waited=0
  while [ -n "$(visible_x_window "$1")" ]; do
    [ "$waited" -ge $(($2 * 10)) ] && fail "a window titled $1 is left"
    sleep 0.1
    waited=$((waited + 1))
  done
}

visible_x_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }

# The X window id of the first window whose name is exactly $1, waiting up
# to $2 seconds for it to be mapped; sets x_window.
x_window=""
wait_for_x_window() {
  poll_until_found "$2" "no X window named '$1'" visible_x_window "$1"
  x_window=$found
}

# Runs the test host with the given arguments, bounded; prints its answer.
# Its output goes through a file so that nothing Wine starts can hold this
# script's output open.
host_says() {
  timeout -k 5 60 wine "$testhost" "$@" </dev/null >"$state/host-answer" 2>/dev/null
  local status=$?
  tr -d '\r' <"$state/host-answer"
  return "$status"
}

# What the test host says about the top-level Windows window titled $1,
# waiting up to $2 seconds for it to exist.
win_window=""
wait_for_win_window() {
  poll_until_found "$2" "no window titled '$1'" host_says find "$1"
  win_window=$found
}

# The whole virtual screen as "<digest> <lit pixels>": the digest tells any
# change of the picture, the count is for the log.
screen_look() {
  local shot=$state/shot.rgb size=${screen_width}x${screen_height}
  import -window root -depth 8 "rgb:$shot" 2>/dev/null || {
    echo "none 0"
    return
  }
  printf '%s %s\n' "$(md5sum <"$shot" | cut -d' ' -f1)" \
    "$(convert -size "$size" -depth 8 "rgb:$shot" -fill white +opaque black -colorspace gray \
      -format '%[fx:round(mean*w*h)]' info:)"
}

# The X window covers the virtual screen exactly.
expect_covers_screen() {
  local geometry
  geometry=$(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')
  [ "$geometry" = "0 0 $screen_width $screen_height" ] ||
    fail "saver window at $geometry, screen is 0 0 $screen_width $screen_height"
  log "window covers the screen: $geometry"
}

# Points keep appearing: the picture changes between two looks a second
# apart, and shows some. A pattern may settle on a few pixels, or leave the
# screen for its whole length, which under Wine is up to half a minute; its
# colour still drifts, and a minute of looks always reaches the next one.
expect_picture_changing() {
  local previous look counts="" looks=0
  previous=$(screen_look)
  while [ "$looks" -lt 60 ]; do
    sleep 1
    look=$(screen_look)
    counts="$counts ${look#* }"
    if [ "${look%% *}" != "${previous%% *}" ] && [ "${look#* }" -gt 0 ]; then
      log "the picture changed: lit pixels ${previous#* } then ${look#* }"
      return 0
    fi
    previous=$look
    looks=$((looks + 1))
  done
  fail "the picture never changed; lit pixels:$counts"
}

# Gives X window $1 the focus and waits up to 30 seconds until it has it:
# a key sent before would go elsewhere.
focus_window() {
  local waited=0
  xdotool windowfocus "$1" 2>/dev/null
  until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; do
    [ "$waited" -ge 300 ] && fail "window $1 never took the focus"
    sleep 0.1
    waited=$((waited + 1))
  done
}

# A key press on X window $1 of the saver process $2. The pointer stays
# where it is: moving it would end the run by itself.
press_key_on() {
  focus_window "$1"
  # Taking the focus alone must not end the run.
  sleep 1
  kill -0 "$2" 2>/dev/null || fail "the run ended before any key"
  xdotool key shift
}

# A full-screen run with the given arguments: window, points, end by a key.
run_full_screen() {
  start_saver "$@"
  wait_for_x_window Vorlantis 60
  log "saver window on the screen"
  expect_covers_screen "$x_window"
  # Windows' own view: the saver's top-level window, shown, over the whole
  # primary screen in true pixels.
  wait_for_win_window Vorlantis 30
  [ "${win_window#* }" = "visible 0 0 $screen_width $screen_height" ] ||
    fail "the saver's window is $win_window"
  expect_picture_changing
  press_key_on "$x_window" "$saver_pid"
  log "key pressed"
  expect_exit "$saver_pid" 30 0
}

setup() {
  mkdir -p "$state"
  teardown_quietly
  # A free display number from the server itself.
  rm -f "$state/display"
  exec {fd}>"$state/display"
  Xvfb -displayfd "$fd" -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp \
    >"$state/xvfb.log" 2>&1 &
  echo $! >"$state/xvfb.pid"
  exec {fd}>&-
  local waited=0
  while [ ! -s "$state/display" ]; do
    [ "$waited" -ge 100 ] && fail "Xvfb did not start"
    sleep 0.1
    waited=$((waited + 1))
  done
  export DISPLAY=":$(head -n 1 "$state/display")"
  log "virtual screen on $DISPLAY"
  # A fresh prefix every run, so nothing from an earlier run leaks in.
  rm -rf "$WINEPREFIX"
  log "making a 32-bit Wine prefix in $WINEPREFIX (this takes a while)"
  timeout -k 10 240 wineboot -i >"$state/wineboot.log" 2>&1 || fail "wineboot failed"
  # One wineserver for the whole run keeps each start quick, and a program
  # that stays up keeps Wine's services running: started afresh by a test,
  # they would inherit its output and hold it open after the test ends.
  wineserver -p >/dev/null 2>&1
  wine "$testhost" idle </dev/null >"$state/services.log" 2>&1 &
  echo $! >"$state/idle.pid"
  log "prefix ready"
}

teardown_quietly() {
  if [ -d "$WINEPREFIX" ]; then
    timeout 30 wineserver -k 2>/dev/null
  fi
  if [ -f "$state/xvfb.pid" ]; then
    # The server is not our child: wait for it to go, so that the next test
    # to ask for a display never meets this one still shutting down.
    local xvfb process_state _
    xvfb=$(cat "$state/xvfb.pid")
    kill "$xvfb" 2>/dev/null
    for _ in $(seq 100); do
      process_state=$(awk '{print $3}' "/proc/$xvfb/stat" 2>/dev/null) || break
      [ "$process_state" = Z ] && break
      sleep 0.1
    done
    rm -f "$state/xvfb.pid"
  fi
  rm -f "$state/display"
  return 0
}

unit() {
  timeout -k 5 150 wine "$1" </dev/null >"$state/unit.out" 2>&1
  local status=$?
  tr -d '\r' <"$state/unit.out"
  return "$status"
}

fullscreen_slash_s() { run_full_screen /s; }

# The display settings' "test" button starts the saver with no argument.
fullscreen_no_argument() { run_full_screen; }

# Another program's window coming up takes the foreground from a run,
# which then ends with status 0: what is typed next goes to that window.
foreground_taken() {
  start_saver /s
  wait_for_x_window Vorlantis 60
  local saver_window=$x_window
  expect_picture_changing
  # The saver's own window taking the focus must not end the run.
  focus_window "$saver_window"
  sleep 1
  kill -0 "$saver_pid" 2>/dev/null || fail "the run ended before another program came"
  timeout -k 5 120 wine "$testhost" host 60 </dev/null >"$state/host.out" 2>&1 &
  started+=("$!")
  wait_for_x_window "Vorlantis test host" 60
  log "another program's window is up"
  expect_exit "$saver_pid" 30 0
}

# While a full-screen run is on, every other start ends at once.
second_start() {
  start_saver /s
  local first=$saver_pid
  wait_for_x_window Vorlantis 60
  start_saver /s
  expect_exit "$saver_pid" 60 0
  kill -0 "$first" 2>/dev/null || fail "the first run ended too"
  press_key_on "$x_window" "$first"
  expect_exit "$first" 30 0
}

# However many starts race, one runs and the rest end at once with status
# 0; one key then ends the one on the screen.
racing_starts() {
  local attempt pid running pids
  for attempt in 1 2 3 4 5; do
    pids=()
    for _ in 1 2 3 4; do
      start_saver /s
      pids+=("$saver_pid")
    done
    wait_for_x_window Vorlantis 60
    local waited=0
    while :; do
      running=()
      for pid in "${pids[@]}"; do
        kill -0 "$pid" 2>/dev/null && running+=("$pid")
      done
      [ "${#running[@]}" -le 1 ] && break
      [ "$waited" -ge 600 ] && fail "try $attempt: ${#running[@]} runs still up after 60s"
      sleep 0.1
      waited=$((waited + 1))
    done
    [ "${#running[@]}" -eq 1 ] || fail "try $attempt: no run is left"
    for pid in "${pids[@]}"; do
      [ "$pid" = "${running[0]}" ] && continue
      wait "$pid"
      exit_status=$?
      [ "$exit_status" -eq 0 ] || fail "try $attempt: a losing start ended with $exit_status"
    done
    press_key_on "$x_window" "${running[0]}"
    expect_exit "${running[0]}" 30 0
    log "try $attempt: one run, ended by one key"
    # The window goes with its process; the next try must not find it.
    poll_until_gone Vorlantis 10
  done
}

expect_box_text() {
  local text
  text=$(host_says box-text "About Ombrix")
  log "box text: $(printf '%s' "$text" | tr '\n' '|')"
  # Here-strings, not printf into grep -q: bash writes a pipe line by line,
  # and grep leaving after an early match would fail the pipeline.
  grep -qxF "Sorry, No Display Properties..." <<<"$text" ||
    fail "the box does not say it has no properties"
  grep -qx "OK" <<<"$text" || fail "the box has no OK button"
}

# /c: the message box; a start meanwhile ends at once; Return dismisses it.
configure() {
  start_saver /c
  wait_for_win_window "About Ombrix" 60
  wait_for_x_window "About Ombrix" 30
  expect_box_text
  local box_pid=$saver_pid
  start_saver /s
  expect_exit "$saver_pid" 60 0
  focus_window "$x_window"
  xdotool key Return
  expect_exit "$box_pid" 30 0
}

# /c:<hwnd> as the display settings pass it: the number is not used.
configure_with_handle() {
  start_saver /c:1234
  wait_for_win_window "About Ombrix" 60
  expect_box_text
  host_says press-ok "About Ombrix" || fail "could not press OK"
  expect_exit "$saver_pid" 30 0
}

# /p <hwnd>: points appear in the host's window, and the saver ends once
# that window is destroyed, which the host does as soon as it sees them
# (within a minute).
preview() {
  local handle="" waited=0
  timeout -k 5 120 wine "$testhost" preview-host 60 </dev/null >"$state/host.out" 2>&1 &
  local host_pid=$!
  started+=("$host_pid")
  while [ -z "$handle" ]; do
    [ "$waited" -ge 600 ] && fail "the test host printed no handle"
    sleep 0.1
    waited=$((waited + 1))
    handle=$(head -n 1 "$state/host.out" | tr -d '\r')
  done
  log "preview window $handle"
  start_saver /p "$handle"
  wait_for_exit "$host_pid" 90
  [ "$exit_status" -eq 0 ] || fail "test host failed: $(cat "$state/host.out")"
  local pixels
  pixels=$(sed -n 's/^pixels \([0-9]*\).*/\1/p' "$state/host.out")
  log "lit pixels in the preview window: $pixels"
  [ "${pixels:-0}" -gt 0 ] || fail "no points in the preview window"
  expect_exit "$saver_pid" 30 0
}

# One preview whose area goes $1 ms after the saver's start: the saver ends
# within a second of it, with status 1 and the usual line when it never held
# the area, 0 and nothing said once it did, and leaves no window behind. An
# area that went before Wine could have started the saver is timed from
# when it could have (the test host says how long a start took here).
expect_vanishing_preview_ends() {
  timeout -k 5 60 wine "$testhost" vanish "$2" "$1" </dev/null >"$state/vanish.out" \
    2>"$state/vanish.err"
  local handle outcome left said status after expected=""
  handle=$(tr -d '\r' <"$state/vanish.out" | sed -n 1p)
  outcome=$(tr -d '\r' <"$state/vanish.out" | sed -n 2p)
  left=$(tr -d '\r' <"$state/vanish.out" | sed -n 3p)
  said=$(tr -d '\r' <"$state/vanish.err")
  read -r status after <<<"$(sed -n 's/^status \([0-9]*\) after \([0-9]*\).*$/\1 \2/p' <<<"$outcome")"
  [ -n "$status" ] || fail "gone at $1 ms: the saver did not end ($outcome)"
  log "gone at $1 ms: $outcome"
  [ "$status" -eq 0 ] || [ "$status" -eq 1 ] || fail "exit status $status"
  [ "$status" -eq 1 ] && expected="vorlantis: preview window $(printf '0x%x' "$handle") is not a window"
  [ "$said" = "$expected" ] || fail "status $status with stderr '$said'"
  [ "$after" -le 1000 ] || fail "ended $after ms after its window went and it could act"
  [ "$left" = "left none" ] || fail "a saver window is left ($left)"
}

# The preview area goes at once (several times), all through the saver's
# start (about 120 ms here), and once it draws; then a preview into a
# window that stays runs as before.
preview_vanishing() {
  local saver after
  saver=$(winepath -w "$scr" 2>/dev/null) || fail "no Windows path for $scr"
  for after in 0 0 0 20 40 60 80 100 110 120 130 140 160 180 200 300 400; do
    expect_vanishing_preview_ends "$after" "$saver"
  done
  preview
}

# A preview whose host process ends without destroying its window ($1 exit),
# or is killed ($1 kill), ends within a second of that process's end, with
# status 0 and nothing said, and leaves no window behind. No WM_DESTROY
# reaches the saver then; its looks at its window find it gone.
expect_orphaned_preview_ends() {
  timeout -k 5 60 wine "$testhost" orphan "$2" "$1" </dev/null >"$state/orphan.out" \
    2>"$state/orphan.err"
  local outcome left said status after
  outcome=$(tr -d '\r' <"$state/orphan.out" | sed -n 2p)
  left=$(tr -d '\r' <"$state/orphan.out" | sed -n 3p)
  said=$(tr -d '\r' <"$state/orphan.err")
  read -r status after <<<"$(sed -n 's/^status \([0-9]*\) after \([0-9]*\)$/\1 \2/p' <<<"$outcome")"
  [ -n "$status" ] || fail "host $1: the saver did not end ($outcome)"
  log "host $1: status $status, ended $after ms after the host's process"
  [ "$status" -eq 0 ] && [ -z "$said" ] || fail "host $1: status $status with stderr '$said'"
  [ "$after" -le 1000 ] || fail "host $1: ended $after ms after the host's process"
  [ "$left" = "left none" ] || fail "host $1: a saver window is left ($left)"
}

# Hosts that exit without destroying their windows, and hosts killed
# outright, each a few times.
preview_host_dies() {
  local saver how
  saver=$(winepath -w "$scr" 2>/dev/null) || fail "no Windows path for $scr"
  for how in exit kill exit kill exit kill; do
    expect_orphaned_preview_ends "$how" "$saver"
  done
}

# A preview handle that names no window ends the process at once, status 1:
# a number that is no handle, 0, and the handle-less /p:456.
preview_not_a_window() {
  local arguments
  for arguments in "/p 12345" "/p 0" "/p:456"; do
    log "saver $arguments"
    # shellcheck disable=SC2086
    start_saver $arguments
    expect_exit "$saver_pid" 60 1
    # Wine also ends with status 1 when it cannot start a program at all.
    ! grep -q "could not be started" "$state/saver.out" || fail "Wine did not start the saver"
  done
}

set_log_pixels() {
  timeout -k 5 60 wine reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD \
    /d "$1" /f </dev/null >/dev/null 2>&1
}

# At 150 % scaling the DPI-aware saver still covers the whole screen in
# true pixels. Wine reports true pixels to every program, aware or not, so
# this shows that a scaled desktop changes nothing for the saver; that the
# manifest declares the awareness Windows needs is the binary check's part.
dpi_scaled() {
  set_log_pixels 144 || fail "could not set the scaling"
  local result=0
  (run_full_screen /s) || result=1
  set_log_pixels 96
  [ "$result" -eq 0 ] || fail "full-screen run at 150 % failed"
}

# The installer's state: the settings' values, its entry in Apps, and where
# it puts the saver and the uninstaller on this 32-bit prefix.
desktop_key='HKCU\Control Panel\Desktop'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlantis'
installed_saver='C:\windows\system32\vorlantis.scr'
uninstaller='C:\Program Files\Vorlantis\uninstall.exe'

# Prints the data of value $2 under key $1; fails when it is not there.
reg_value() {
  timeout -k 5 60 wine reg query "$1" /v "$2" </dev/null >"$state/reg.out" 2>/dev/null || return 1
  local name=${2//./\\.}
  tr -d '\r' <"$state/reg.out" | sed -n "s/^ *$name  *REG_[A-Z_]*  *//p; s/^ *$name  *REG_[A-Z_]*\$//p"
}
reg_key_exists() { timeout -k 5 60 wine reg query "$1" </dev/null >/dev/null 2>&1; }
unix_path() { winepath -u "$1" 2>/dev/null; }

expect_value() {
  local value
  value=$(reg_value "$1" "$2") || fail "no $2 in $1"
  [ "$value" = "$3" ] || fail "$2 is '$value', expected '$3'"
  log "$2 = $value"
}

expect_no_value() {
  local value
  ! value=$(reg_value "$1" "$2") || fail "$2 is still there ('$value')"
}

# Runs a Windows command line and waits for every process it starts: the
# uninstaller returns while the copy of itself that does the work runs on.
run_to_the_end() {
  local said
  said=$(host_says run-all "$1") || fail "could not run $1"
  [ "$said" = 0 ] || fail "$1 ended with status $said"
  log "$1: status 0, every process ended"
}

# setup.exe /S, then the saver in place and the settings naming it by the
# short path Wine itself gives the file.
install_silently() {
  [ -f "$1" ] || fail "no installer at $1"
  run_to_the_end "$(winepath -w "$1") /S"
  local file
  file=$(unix_path "$installed_saver")
  [ -f "$file" ] || fail "no saver at $installed_saver"
  [ -z "$scr" ] || cmp -s "$file" "$(unix_path "$scr")" || fail "the installed saver is not the built one"
  short_saver=$(host_says short-path "$installed_saver") || fail "no short path for $installed_saver"
  expect_value "$desktop_key" SCRNSAVE.EXE "$short_saver"
  expect_value "$desktop_key" ScreenSaveActive 1
}

# The uninstaller as Apps runs it, with /S; then no file and no entry left.
uninstall_silently() {
  local command
  command=$(reg_value "$uninstall_key" UninstallString) || fail "no UninstallString"
  run_to_the_end "$command /S"
  [ ! -e "$(unix_path "$installed_saver")" ] || fail "$installed_saver is left"
  [ ! -e "$(unix_path "$uninstaller")" ] || fail "$uninstaller is left"
  [ ! -e "$(dirname "$(unix_path "$uninstaller")")" ] || fail "the uninstaller's folder is left"
  ! reg_key_exists "$uninstall_key" || fail "the entry in Apps is left"
  log "no file and no entry left"
}

# Install, check the entry in Apps, run the installed saver from the path
# the settings name, uninstall, and nothing left: the settings are as they
# were, less the saver.
installer_round_trip() {
  local setup=$1 version=$2 active_before
  active_before=$(reg_value "$desktop_key" ScreenSaveActive) || active_before=absent
  expect_no_value "$desktop_key" SCRNSAVE.EXE
  install_silently "$setup"
  expect_value "$uninstall_key" DisplayName "Vorlantis screen saver"
  expect_value "$uninstall_key" DisplayVersion "$version"
  expect_value "$uninstall_key" Publisher "Vorlantis developers"
  expect_value "$uninstall_key" UninstallString "\"$uninstaller\""
  expect_value "$uninstall_key" QuietUninstallString "\"$uninstaller\" /S"
  [ -f "$(unix_path "$uninstaller")" ] || fail "no uninstaller at $uninstaller"

  scr=$short_saver
  run_full_screen /s

  uninstall_silently
  expect_no_value "$desktop_key" SCRNSAVE.EXE
  if [ "$active_before" = absent ]; then
    expect_no_value "$desktop_key" ScreenSaveActive
  else
    expect_value "$desktop_key" ScreenSaveActive "$active_before"
  fi
}

# A saver chosen after the install is the user's: the uninstaller removes
# only its own files and entry.
installer_keeps_another_saver() {
  local other='C:\windows\system32\other.scr'
  install_silently "$1"
  timeout -k 5 60 wine reg add "$desktop_key" /v SCRNSAVE.EXE /t REG_SZ /d "$other" /f \
    </dev/null >/dev/null 2>&1 || fail "could not choose another saver"
  uninstall_silently
  local result=0
  (expect_value "$desktop_key" SCRNSAVE.EXE "$other" &&
    expect_value "$desktop_key" ScreenSaveActive 1) || result=1
  timeout -k 5 60 wine reg delete "$desktop_key" /v SCRNSAVE.EXE /f </dev/null >/dev/null 2>&1
  [ "$result" -eq 0 ] || fail "the other saver's settings were changed"
}

command=${1:-}
shift || true
case "$command" in
setup) setup ;;
teardown) teardown_quietly ;;
unit) unit "$@" ;;
fullscreen_slash_s | fullscreen_no_argument | foreground_taken | second_start | racing_starts | \
  configure | \
  configure_with_handle | preview | preview_vanishing | preview_host_dies | preview_not_a_window | \
  dpi_scaled)
  "$command"
  ;;
installer_round_trip | installer_keeps_another_saver) "$command" "$@" ;;
*)
  log "unknown test '$command'"
  exit 2
  ;;
esac

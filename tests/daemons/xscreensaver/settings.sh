#!/usr/bin/env bash
# xscreensaver-settings reads the installed settings entry of Vorlantis
# without a warning. It warns, on standard error, about every option of an
# entry's command that does not begin with a hyphen; a copy of the entry
# whose command says /p shows that the warning would come, so that its
# absence for the real entry means something. It reads the entry of the
# chosen display mode only, so it runs once for each.
#
#   tests/daemons/xscreensaver/settings.sh
#
# Needs the package installed (/usr/share/xscreensaver/config/vorlantis.xml)
# and root, to put the copy beside it. Ends with a line "N passed, M failed";
# exit status 1 on a failure.
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib.sh"
source "$VORLANTIS_ROOT/tests/daemons/daemons.sh"

config_dir=/usr/share/xscreensaver/config
entry=$config_dir/vorlantis.xml
if [ ! -f "$entry" ]; then
  fail "the installed settings entry $entry exists"
  finish
  exit
fi
probe=vorlantis-slash-probe-$$
work=$(mktemp -d /tmp/vorlantis-xss-settings.XXXXXX)
settings=""
cleanup() {
  set +e
  [ -n "$settings" ] && kill "$settings" 2>/dev/null && wait "$settings" 2>/dev/null
  rm -f "$config_dir/$probe.xml"
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

sed -e "s|name=\"vorlantis\"|name=\"$probe\"|" -e 's|arg="-p |arg="/p |' "$entry" >"$config_dir/$probe.xml"
mkdir "$work/home"
need_xvfb "$work" xscreensaver-settings

# What xscreensaver-settings says as it starts with the display mode whose
# programs line is $1 chosen: it reads that mode's entry then. Leaves its
# output in $work/settings.log; ends once the entry is read (which a line
# naming $2 shows), or after $3 tenths of a second. Sets took to the tenths
# it ran.
took=0
settings_say() {
  printf 'mode:\t\tone\nselected:\t0\nprograms:\t\\\n\t\t%s\t\\n\n' "$1" >"$work/home/.xscreensaver"
  env -i PATH=/usr/bin:/bin HOME="$work/home" DISPLAY="$display" \
    xscreensaver-settings >"$work/settings.log" 2>&1 &
  settings=$!
  local started
  started=$(date +%s%1N)
  while [ $(($(date +%s%1N) - started)) -lt "$3" ]; do
    grep -q "$2" "$work/settings.log" && break
    kill -0 "$settings" 2>/dev/null || break
    sleep 0.1
  done
  took=$(($(date +%s%1N) - started))
  kill "$settings" 2>/dev/null || true
  wait "$settings" 2>/dev/null || true
  settings=""
  cat "$work/settings.log"
}

settings_say "$probe /p \$XSCREENSAVER_WINDOW" "$probe.xml: switch does not begin with hyphen" 600
check "xscreensaver-settings warns about a copy of the entry whose command says /p" \
  grep -q "$probe.xml: switch does not begin with hyphen" "$work/settings.log"
# A warning would come as soon; the look lasts three times as long as that
# one took on this machine just now, and five seconds at least.
look=$((took * 3 > 50 ? took * 3 : 50))
settings_say "vorlantis -p \$XSCREENSAVER_WINDOW" "/vorlantis.xml:" "$look"
check "xscreensaver-settings does not warn about the installed entry" \
  eval '! grep -q "/vorlantis.xml:" "$work/settings.log"'
finish

#!/usr/bin/env bash
# The saver as Windows will see it: a 32-bit GUI program for Intel 80386
# of at most 64 KiB that needs no DLL beyond the system's own, with its
# version information and a manifest that declares it DPI-aware.
#
#   check_binary.sh <vorlantis.scr> <objdump> <windres> <version>
set -uo pipefail
scr=$1 objdump=$2 windres=$3 version=$4
failed=0
fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failed=1
}

kind=$(file -b "$scr")
printf 'file: %s\n' "$kind"
case "$kind" in
"PE32 executable (GUI) Intel 80386"*) ;;
*) fail "not a 32-bit Windows GUI program" ;;
esac

# Every DLL a bare Windows installation has; the C runtime is the system's
# msvcrt, so no compiler runtime has to travel with the saver.
system_dlls="KERNEL32.dll USER32.dll GDI32.dll msvcrt.dll"
imports=$("$objdump" -p "$scr" | sed -n 's/^[[:space:]]*DLL Name: //p')
printf 'imports: %s\n' "$(echo $imports)"
[ -n "$imports" ] || fail "no imports found"
for dll in $imports; do
  case " $system_dlls " in
  *" $dll "*) ;;
  *) fail "imports $dll, which is not a system DLL" ;;
  esac
done

resources=$("$windres" -i "$scr" -O rc 2>/dev/null)
expect_resource() {
  # A here-string: grep -q leaving a pipe early would fail it under pipefail.
  grep -qF -- "$1" <<<"$resources" || fail "no '$1' in the resources"
}
expect_resource 'VALUE "ProductName", "Vorlantis"'
expect_resource 'VALUE "FileDescription", "Vorlantis screen saver"'
expect_resource "VALUE \"ProductVersion\", \"$version\""
expect_resource 'RT_MANIFEST'
expect_resource '>true/PM</dpiAware>'
expect_resource '>PerMonitorV2'
# The window class uses the system application icon, so none is built in.
if grep -qE 'RT_(GROUP_)?ICON|^[^ ]+ ICON' <<<"$resources"; then
  fail "the saver carries an icon resource"
fi

# A screen saver's size: the C++ runtime library's machinery stays out.
max_size=65536
size=$(stat -c %s "$scr")
printf 'size: %s bytes\n' "$size"
[ "$size" -le "$max_size" ] || fail "$size bytes, more than $max_size"
exit "$failed"

# What both input comparisons send and compare, sourced by each: the
# contract's against Win32 under Wine (tests/contract/compare_input_with_win32.sh)
# and the drivers' against each other (tests/wayland/compare_input_of_drivers.sh).

# What the user does, in order, as xdotool commands. The window appears with
# the pointer at (400, 300); the last move goes where the pointer already is.
# shellcheck disable=SC2034
inputs=(
  "key a" "key Shift_L" "key Control_L" "key Alt_L" "key ISO_Level3_Shift"
  "key F10" "key alt+x"
  "click 1" "click 2" "click 3" "click 4" "click 5"
  "mousemove 410 300" "mousemove 420 310" "mousemove 420 310"
  "key alt+F4"
)

# The messages compared: WM_DESTROY, WM_ACTIVATE and WM_ACTIVATEAPP, WM_CLOSE,
# the key messages, WM_SYSCOMMAND with SC_CLOSE and the mouse messages, after
# the mark the log writes before ShowWindow. Each script says why what lies
# outside this set may differ.
# shellcheck disable=SC2034
compared='^(ShowWindow$|0x0002 |0x0006 |0x0010 |0x001C |0x010[0145] |0x0112 0xF060 |0x020[0124578A] )'

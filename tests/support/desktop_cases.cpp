// The shared tables of the end-to-end suites, and their assertions.
#include "desktop_cases.h"

#include <algorithm>
#include <optional>

#include "x_probe.h"

namespace support {

namespace {

using e2e::ClickButton;
using e2e::PressKey;
using e2e::ReleaseKey;
using e2e::TapKey;

// Alt_L stays down across the F4 tap so that F4 arrives as a modified key. The release must
// follow, since key state belongs to the X server and a held Alt would colour whatever is sent
// next.
void AltF4(Display *display) {
  PressKey(display, "Alt_L");
  TapKey(display, "F4");
  ReleaseKey(display, "Alt_L");
}

// The held Alt is what sets this apart from the "Letter" case in EndingInputs, which taps the same
// key bare.
void AltAndLetter(Display *display) {
  PressKey(display, "Alt_L");
  TapKey(display, "a");
  ReleaseKey(display, "Alt_L");
}

} // namespace

std::vector<InputCase> EndingInputs() {
  return {
      InputCase{"Letter", [](Display *d) { TapKey(d, "a"); }},
      InputCase{"Shift", [](Display *d) { TapKey(d, "Shift_L"); }},
      InputCase{"Control", [](Display *d) { TapKey(d, "Control_L"); }},
      InputCase{"Escape", [](Display *d) { TapKey(d, "Escape"); }},
      InputCase{"AltGr", [](Display *d) { TapKey(d, "ISO_Level3_Shift"); }},
      InputCase{"LeftClickWithNoMoveBefore",
                [](Display *d) { ClickButton(d, Button1); }},
      InputCase{"AltF4", AltF4},
  };
}

// X reports wheel steps as presses of buttons 4 and 5, so they are sent as clicks.
std::vector<InputCase> HarmlessInputs() {
  return {
      InputCase{"RightClick", [](Display *d) { ClickButton(d, Button3); }},
      InputCase{"MiddleClick", [](Display *d) { ClickButton(d, Button2); }},
      InputCase{"WheelUp", [](Display *d) { ClickButton(d, Button4); }},
      InputCase{"WheelDown", [](Display *d) { ClickButton(d, Button5); }},
      InputCase{"AltAlone", [](Display *d) { TapKey(d, "Alt_L"); }},
      InputCase{"AltAndLetter", AltAndLetter},
      InputCase{"F10", [](Display *d) { TapKey(d, "F10"); }},
  };
}

// Keys are X keysym names, which are case-sensitive: "space" but "Return".
std::vector<DismissCase> BoxDismissals() {
  return {
      DismissCase{"ReturnAfterC", {"/c"}, "Return"},
      DismissCase{"ReturnAfterCWithHandle", {"/c:567"}, "Return"},
      DismissCase{"EscapeAfterC", {"/c"}, "Escape"},
      DismissCase{"SpaceAfterUpperC", {"/C"}, "space"},
  };
}

::testing::AssertionResult EndsWith(SaverProcess &run, int expected) {
  const std::optional<int> status = run.WaitForExit(RunPatience);
  // An empty optional means the wait ran out, which is reported apart from a wrong status and must
  // be ruled out before the dereference below.
  if (!status) {
    return ::testing::AssertionFailure() << "the run did not end";
  }
  if (*status != expected) {
    return ::testing::AssertionFailure()
           << "exit status " << *status << ", stderr: " << run.ErrorOutput();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult OneLineStartingWithName(const std::string &text) {
  // The count comes first: exactly one newline proves the text is not empty, so back() is valid.
  // "a\nb" passes the count but fails on its last character. Searching backwards from position 0
  // can match only at the very start, making rfind a prefix test.
  if (std::count(text.begin(), text.end(), '\n') != 1 || text.back() != '\n' ||
      text.rfind("vorlantis:", 0) != 0) {
    return ::testing::AssertionFailure()
           << "stderr is not one \"vorlantis:\" line: \"" << text << "\"";
  }
  return ::testing::AssertionSuccess();
}

} // namespace support

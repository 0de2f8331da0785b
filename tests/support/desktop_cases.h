// What every desktop's end-to-end suite runs against the real saver: the
// tables of input that ends a full-screen run or must not, the starts of
// the configure box with the key that dismisses it, and the assertions on
// how a run ends. The X11 suite (tests/x11) and the Wayland one
// (tests/wayland) instantiate the tables with their own test bodies; the
// input is sent through XTest on the X server the desktop shows on.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// After GoogleTest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

#include "named_case.h"
#include "saver_process.h"

namespace support {

// How long a run may take to end by itself before a test says it did not.
constexpr std::chrono::seconds RunPatience{15};

struct InputCase : NamedCase {
  std::function<void(Display *)> send;
};

// Any key, a left click (the pointer unmoved since the run appeared) and
// Alt+F4 end a full-screen run.
std::vector<InputCase> EndingInputs();
// The middle and right buttons, the wheel, Alt alone or with a letter, and
// F10 do not.
std::vector<InputCase> HarmlessInputs();

// A start of the configure box, and the key that dismisses it.
struct DismissCase : NamedCase {
  std::vector<std::string> arguments;
  const char *key;
};
std::vector<DismissCase> BoxDismissals();

// The run ends by itself within RunPatience, with that exit status.
::testing::AssertionResult EndsWith(SaverProcess &run, int expected);
// Standard error holds one line, and it starts with "vorlantis:".
::testing::AssertionResult OneLineStartingWithName(const std::string &text);

} // namespace support

/*
 * Turns tables of cases into GoogleTest tests and gives each case windows whose messages are
 * written down as text. A case makes its windows through Popup or Child, which file them in
 * Labels; Listener and Drain add what arrives to HeardSoFar, and Pump or Heard hands that over as
 * one line and empties it. CaseTest calls BeginCase before a run and EndCase after it, then
 * compares the two lines. Both lists outlive a case, so EndCase must clear them before the next
 * one starts.
 */
#include "contract.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace contract {

const char *const ClassName = "VorlantisContract";

namespace {

constexpr int QuietRounds = 5;
// Bounds one Drain, so that windows which keep posting to themselves cannot hold it forever.
constexpr int MaxMessagesPerPump = 1000;

// An entry stays after its window is destroyed, until EndCase, so late messages can still be
// named.
std::vector<std::pair<HWND, std::string>> Labels;
// What the suite's windows and the pump noted, oldest first.
std::vector<std::string> HeardSoFar;

// An empty result means the message is not part of the account, and Note drops it.
std::string MessageName(UINT message, WPARAM wParam) {
  switch (message) {
  case WM_DESTROY:
    return "WM_DESTROY";
  case WM_CLOSE:
    return "WM_CLOSE";
  case WM_QUIT:
    return "WM_QUIT " + std::to_string(wParam);
  case WM_KEYDOWN:
    return "WM_KEYDOWN " + std::to_string(wParam);
  case WM_KEYUP:
    return "WM_KEYUP " + std::to_string(wParam);
  // The low four bits of this wParam belong to the system, so they are masked off before
  // comparing.
  case WM_SYSCOMMAND:
    // Only the close command takes part in what the program relies on.
    return (wParam & 0xFFF0) == SC_CLOSE ? "SC_CLOSE" : "";
  default:
    // Covers 0x8000 to 0x80FF; 0x8001 becomes "APP+1".
    if (message >= AppMessage && message < AppMessage + 0x100) {
      return "APP+" + std::to_string(message - AppMessage);
    }
    return "";
  }
}

void Note(HWND window, UINT message, WPARAM wParam) {
  const std::string name = MessageName(message, wParam);
  if (!name.empty()) {
    HeardSoFar.push_back((window == NULL ? "thread" : NameOf(window)) + ":" +
                         name);
  }
}

LRESULT CALLBACK Listener(HWND window, UINT message, WPARAM wParam,
                          LPARAM lParam) {
  // Noted before the default handling, which may send further messages: WM_CLOSE must stand ahead
  // of the WM_DESTROY it causes.
  Note(window, message, wParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterSuiteClass() {
  WNDCLASSA suiteClass = {};
  suiteClass.lpfnWndProc = Listener;
  suiteClass.hInstance = GetModuleHandleA(NULL);
  suiteClass.lpszClassName = ClassName;
  // A second registration in the same process fails and keeps the first.
  RegisterClassA(&suiteClass);
}

HWND Make(const char *label, DWORD style, HWND parent, int width, int height) {
  const std::string title = Title(label);
  HWND window =
      CreateWindowExA(0, ClassName, title.c_str(), style, 0, 0, width, height,
                      parent, NULL, GetModuleHandleA(NULL), NULL);
  if (window != NULL) {
    Labels.emplace_back(window, label);
  }
  return window;
}

std::string Joined(const std::vector<std::string> &words) {
  std::string line;
  for (const std::string &word : words) {
    // Empty words get no space, so a silent Pump leaves no gap in a line.
    if (!word.empty()) {
      line += (line.empty() ? "" : " ") + word;
    }
  }
  return line;
}

bool Drain() {
  bool any = false;
  MSG msg = {};
  for (int i = 0; i < MaxMessagesPerPump &&
                  PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE) != FALSE;
       ++i) {
    any = true;
    // No window procedure hears a message without a window, WM_QUIT among them, so it is noted
    // here.
    if (msg.hwnd == NULL) {
      Note(NULL, msg.message, msg.wParam);
    } else {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return any;
}

// A case leaves no window behind for the next one.
void EndCase() {
  // Newest first, so a child goes before the parent made earlier; IsWindow passes over those
  // already gone.
  for (auto it = Labels.rbegin(); it != Labels.rend(); ++it) {
    if (IsWindow(it->first)) {
      DestroyWindow(it->first);
    }
  }
  // Takes leftovers such as an unread WM_QUIT off the queue, which the next case would otherwise
  // hear.
  Pump();
  Labels.clear();
  HeardSoFar.clear();
}

class CaseTest : public ::testing::Test {
public:
  CaseTest(const char *area, const Case &c) : area_(area), case_(c) {}
  void TestBody() override {
    if (const char *why = CannotHold(area_, case_.name)) {
      // GTEST_SKIP returns from TestBody, so neither BeginCase nor the case itself runs.
      GTEST_SKIP() << why;
    }
    BeginCase();
    RegisterSuiteClass();
    HeardSoFar.clear();
    const std::string seen = case_.run();
    EndCase();
    EXPECT_EQ(seen, case_.expected);
  }

private:
  const char *area_;
  Case case_;
};

class World : public ::testing::Environment {
public:
  void SetUp() override { BeginWorld(); }
  void TearDown() override { EndWorld(); }
};

const auto *const WorldOfTheSuite =
    ::testing::AddGlobalTestEnvironment(new World);

} // namespace

bool RegisterArea(const char *area, const Case *cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Copied into the factory below, which GoogleTest calls only when the test is due.
    const Case c = cases[i];
    ::testing::RegisterTest(
        area, c.name, nullptr, nullptr, __FILE__, __LINE__,
        [area, c]() -> ::testing::Test * { return new CaseTest(area, c); });
  }
  return true;
}

HWND Popup(const char *label, int width, int height) {
  return Make(label, WS_POPUP, NULL, width, height);
}

HWND Child(const char *label, HWND parent, int width, int height) {
  return Make(label, WS_CHILD | WS_VISIBLE, parent, width, height);
}

std::string Title(const char *label) {
  const ::testing::TestInfo *test =
      ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(test != nullptr ? test->name() : "") + "/" + label;
}

std::string Heard() {
  const std::string line = Joined(HeardSoFar);
  HeardSoFar.clear();
  return line;
}

std::string Pump() {
  Drain();
  // Messages the window system sends late may arrive in any round, so an empty queue does not end
  // the wait early.
  for (int round = 0; round < QuietRounds; ++round) {
    Settle();
    Drain();
  }
  return Heard();
}

std::string Line(std::initializer_list<std::string> words) {
  return Joined(words);
}

std::string Said(const char *name, long long value) {
  return std::string(name) + "=" + std::to_string(value);
}

std::string NameOf(HWND window) {
  if (window == NULL) {
    return "0";
  }
  for (const auto &label : Labels) {
    if (label.first == window) {
      return label.second;
    }
  }
  return window == ForeignWindow() ? "foreign" : "?";
}

} // namespace contract

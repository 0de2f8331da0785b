// WinMain, WndProc and the loop on the recording driver: the start-up
// sequence, what ends a run and what does not, the modes, the single
// instance, and the failures that end start-up early.
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "named_case.h"
#include "renderer.h"
#include "saver.h"
#include "saver_fixture.h"

namespace saver_test {
namespace {

const std::vector<std::string> HostCalls = {
    "FindWindowA",    "LoadIconA",        "LoadCursorA",     "GetStockObject",
    "RegisterClassA", "GetSystemMetrics", "CreateWindowExA", "GetCommandLineA",
    "IsWindow",       "SetParent",        "ShowWindow",      "ShowCursor",
    "GetDC",          "MessageBoxA"};

// Every start that gets past the single-instance test begins alike: the
// class, the screen size, the hidden window, then the command line.
std::vector<std::string> WithCommonStartUp(std::vector<std::string> rest) {
  std::vector<std::string> calls = {
      "FindWindowA NULL \"Vorlantis\"",
      "LoadIconA 0 #32512",
      "LoadCursorA 0 #32512",
      "GetStockObject 4",
      "RegisterClassA \"Vorlantis\"",
      "GetSystemMetrics 0",
      "GetSystemMetrics 1",
      "CreateWindowExA 0x00000000 \"Vorlantis\" \"Vorlantis\" 0x80000000 0 0 "
      "320 240 0",
      "GetCommandLineA",
  };
  calls.insert(calls.end(), rest.begin(), rest.end());
  return calls;
}

using StartUpTest = SaverFixture;

TEST_F(StartUpTest, FullScreenCallsComeInOrder) {
  recording::ScriptMessage(50, NULL, WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(RunSaver("saver.scr /s"), 0);
  EXPECT_FALSE(recording::BudgetExhausted());
  const std::vector<std::string> expected =
      WithCommonStartUp({"ShowWindow 2 10", "ShowCursor 0", "GetDC 2"});
  EXPECT_EQ(StartUpCalls(HostCalls), expected);
  // The renderer was bound to the saver window at the screen's size.
  EXPECT_EQ(Renderer.TargetWindow, SaverWindowHandle);
  EXPECT_EQ(Renderer.SurfaceWidth, ScreenW);
  EXPECT_EQ(Renderer.SurfaceHeight, ScreenH);
  EXPECT_TRUE(recording::IsShown(SaverWindowHandle));
  EXPECT_FALSE(recording::CursorShown());
}

TEST_F(StartUpTest, ClassRecordHoldsTheListedFields) {
  recording::ScriptMessage(1, NULL, WM_KEYDOWN, 'A', 0);
  ASSERT_EQ(RunSaver("saver.scr /s"), 0);
  EXPECT_EQ(Host.SaverClass.style, 0u);
  EXPECT_EQ(Host.SaverClass.lpfnWndProc, &WndProc);
  EXPECT_EQ(Host.SaverClass.cbClsExtra, 0);
  EXPECT_EQ(Host.SaverClass.cbWndExtra, 0);
  EXPECT_EQ(Host.SaverClass.hInstance, Instance);
  EXPECT_EQ(Host.SaverClass.hIcon, LoadIconA(NULL, IDI_APPLICATION));
  EXPECT_EQ(Host.SaverClass.hCursor, LoadCursorA(NULL, IDC_ARROW));
  EXPECT_EQ(static_cast<HGDIOBJ>(Host.SaverClass.hbrBackground),
            GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(Host.SaverClass.lpszMenuName, nullptr);
  EXPECT_STREQ(Host.SaverClass.lpszClassName, "Vorlantis");
  EXPECT_EQ(recording::TitleOf(SaverWindowHandle), "Vorlantis");
}

TEST_F(StartUpTest, LoopPollsThenDrawsAndStopsTheRendererLast) {
  recording::ScriptMessage(200, NULL, WM_RBUTTONDOWN, 0, 0);
  recording::ScriptMessage(200, NULL, WM_KEYDOWN, 'A', 0);
  ASSERT_EQ(RunSaver("saver.scr /s"), 0);
  ASSERT_FALSE(recording::BudgetExhausted());
  // Every poll takes any message from any window and removes it.
  for (const std::string &line : recording::LogOf("PeekMessageA")) {
    EXPECT_EQ(line, "PeekMessageA 0 0x0000 0x0000 1");
  }
  // Right button, key, then the WM_QUIT the key posted: each translated and
  // dispatched; every other pass drew.
  const std::size_t messages = 3;
  EXPECT_EQ(recording::CountOf("TranslateMessage"), messages);
  EXPECT_EQ(recording::CountOf("DispatchMessageA"), messages);
  EXPECT_EQ(static_cast<std::int64_t>(recording::CountOf("PeekMessageA")),
            recording::IdlePasses() + static_cast<std::int64_t>(messages));
  EXPECT_EQ(recording::IdlePasses(), 400);
  EXPECT_EQ(recording::LogOf("DispatchMessageA").back(),
            "DispatchMessageA 2 0x0012 0x0 0x0");
  EXPECT_GT(recording::LitPixels(SaverWindowHandle), 0);
  EXPECT_EQ(recording::Log().back().rfind("ReleaseDC 2 ", 0), 0u);
  EXPECT_EQ(recording::CountOf("ReleaseDC"), 1u);
  EXPECT_EQ(recording::CountOf("ShowCursor"), 1u);
}

// One idle pass draws at most one point, and never while a message waits.
TEST_F(StartUpTest, AtMostOnePointPerIdlePass) {
  recording::ScriptMessage(300, NULL, WM_KEYDOWN, 'A', 0);
  ASSERT_EQ(RunSaver("saver.scr /s"), 0);
  int pointsSincePoll = 0;
  bool messageWaiting = false;
  for (const std::string &line : recording::Log()) {
    const std::string name = line.substr(0, line.find(' '));
    if (name == "PeekMessageA") {
      pointsSincePoll = 0;
      messageWaiting = false;
    } else if (name == "TranslateMessage") {
      messageWaiting = true;
    } else if (name == "SetPixel") {
      ++pointsSincePoll;
      EXPECT_LE(pointsSincePoll, 1);
      EXPECT_FALSE(messageWaiting);
    }
  }
}

struct Input {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct EndingCase : support::NamedCase {
  std::vector<Input> inputs;
  // How many of the inputs were taken when the run ended; 0: it never did.
  std::size_t endsAfter;
};

class EndingInputTest : public SaverFixture,
                        public ::testing::WithParamInterface<EndingCase> {};

const Input Move = {WM_MOUSEMOVE, 0, 0x00100010};
const LPARAM AltHeld = static_cast<LPARAM>(KF_ALTDOWN) << 16;

TEST_P(EndingInputTest, EndsExactlyWhenItShould) {
  const int gap = 10;
  for (const Input &input : GetParam().inputs) {
    recording::ScriptMessage(gap, NULL, input.message, input.wParam,
                             input.lParam);
  }
  EXPECT_EQ(RunSaver("saver.scr /s"), 0);
  const std::size_t endsAfter = GetParam().endsAfter;
  if (endsAfter == 0) {
    EXPECT_TRUE(recording::BudgetExhausted()) << "the run ended";
    return;
  }
  EXPECT_FALSE(recording::BudgetExhausted()) << "the run did not end";
  EXPECT_EQ(recording::IdlePasses(), gap * static_cast<int>(endsAfter));
  // Every input the window got went on to the default handling unchanged.
  for (std::size_t i = 0; i < endsAfter; ++i) {
    const Input &input = GetParam().inputs[i];
    char line[96] = {};
    std::snprintf(line, sizeof line, "DefWindowProcA 2 0x%04X 0x%lX 0x%lX",
                  input.message, static_cast<unsigned long>(input.wParam),
                  static_cast<unsigned long>(input.lParam));
    EXPECT_TRUE(Logged(line)) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EndingInputTest,
    ::testing::Values(
        EndingCase{"ThirdMouseMove", {Move, Move, Move, Move}, 3},
        EndingCase{"TwoMouseMovesAreAbsorbed", {Move, Move}, 0},
        EndingCase{"MovesCountAcrossOtherInput",
                   {Move, {WM_RBUTTONDOWN, 0, 0}, Move, Move},
                   4},
        EndingCase{"LetterKey", {{WM_KEYDOWN, 'A', 0x001E0001}}, 1},
        EndingCase{"ShiftKey", {{WM_KEYDOWN, VK_SHIFT, 0x002A0001}}, 1},
        EndingCase{"ControlKey", {{WM_KEYDOWN, VK_CONTROL, 0x001D0001}}, 1},
        EndingCase{"KeyAfterOneMove", {Move, {WM_KEYDOWN, VK_ESCAPE, 0}}, 2},
        EndingCase{"KeyReleaseAlone", {{WM_KEYUP, 'A', 0}}, 0},
        EndingCase{
            "AltKeyDown",
            {{WM_SYSKEYDOWN, VK_MENU, AltHeld}, {WM_SYSKEYUP, VK_MENU, 0}},
            0},
        EndingCase{"AltLetter", {{WM_SYSKEYDOWN, 'X', AltHeld}}, 0},
        EndingCase{"F10", {{WM_SYSKEYDOWN, VK_F10, 0}}, 0},
        EndingCase{
            "AltF4ClosesTheWindow", {{WM_SYSKEYDOWN, VK_F4, AltHeld}}, 1},
        EndingCase{"LeftButton", {{WM_LBUTTONDOWN, 0, 0x00050005}}, 1},
        EndingCase{"LeftButtonRelease", {{WM_LBUTTONUP, 0, 0}}, 0},
        EndingCase{
            "RightButton", {{WM_RBUTTONDOWN, 0, 0}, {WM_RBUTTONUP, 0, 0}}, 0},
        EndingCase{
            "MiddleButton", {{WM_MBUTTONDOWN, 0, 0}, {WM_MBUTTONUP, 0, 0}}, 0},
        EndingCase{
            "Wheel",
            {{WM_MOUSEWHEEL, 0x00780000, 0}, {WM_MOUSEWHEEL, 0xFF880000, 0}},
            0},
        EndingCase{"CloseRequest", {{WM_CLOSE, 0, 0}}, 1},
        EndingCase{"Deactivation", {{WM_ACTIVATE, WA_INACTIVE, 0}}, 1},
        EndingCase{"ActivationAndTheProgramsTurns",
                   {{WM_ACTIVATE, WA_ACTIVE, 0},
                    {WM_ACTIVATEAPP, TRUE, 0},
                    {WM_ACTIVATEAPP, FALSE, 0}},
                   0}),
    support::CaseName());

using WindowProcedureTest = SaverFixture;

TEST_F(WindowProcedureTest, CloseDestroysAndTheDestructionEndsTheRun) {
  recording::ScriptMessage(5, NULL, WM_CLOSE, 0, 0);
  ASSERT_EQ(RunSaver("saver.scr /s"), 0);
  EXPECT_FALSE(recording::BudgetExhausted());
  EXPECT_FALSE(IsWindow(SaverWindowHandle));
  EXPECT_TRUE(Logged("DefWindowProcA 2 0x0002 0x0 0x0"));
  EXPECT_EQ(recording::LogOf("PostQuitMessage"),
            std::vector<std::string>{"PostQuitMessage 0"});
}

TEST_F(WindowProcedureTest, InputQuitsThroughTheWindowThatGotIt) {
  const HWND window = Handle(7);
  Host.MouseMovesLeft = 0;
  WndProc(window, WM_MOUSEMOVE, 0, 0x00030004);
  WndProc(window, WM_KEYDOWN, 'Q', 0x00100001);
  WndProc(window, WM_LBUTTONDOWN, 1, 0x00030004);
  // PostMessageA refuses a window that is not there, but it was called.
  EXPECT_EQ(recording::LogOf("PostMessageA"),
            (std::vector<std::string>{"PostMessageA 7 0x0012 0x0 0x0",
                                      "PostMessageA 7 0x0012 0x0 0x0",
                                      "PostMessageA 7 0x0012 0x0 0x0"}));
  EXPECT_EQ(recording::LogOf("DefWindowProcA"),
            (std::vector<std::string>{"DefWindowProcA 7 0x0200 0x0 0x30004",
                                      "DefWindowProcA 7 0x0100 0x51 0x100001",
                                      "DefWindowProcA 7 0x0201 0x1 0x30004"}));
}

TEST_F(WindowProcedureTest, AbsorbedMovesCountDown) {
  Host.MouseMovesLeft = 2;
  WndProc(SaverWindowHandle, WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(Host.MouseMovesLeft, 1);
  WndProc(SaverWindowHandle, WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(Host.MouseMovesLeft, 0);
  EXPECT_EQ(recording::CountOf("PostMessageA"), 0u);
  WndProc(SaverWindowHandle, WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(Host.MouseMovesLeft, 0);
  EXPECT_EQ(recording::CountOf("PostMessageA"), 1u);
}

TEST_F(WindowProcedureTest, OtherMessagesOnlyReachTheDefault) {
  Host.MouseMovesLeft = 0;
  const UINT others[] = {WM_CHAR,        WM_SYSCHAR,     WM_KEYUP,
                         WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_MOUSEWHEEL,
                         0x0400u};
  for (UINT message : others) {
    WndProc(Handle(9), message, 3, 4);
  }
  EXPECT_EQ(recording::CountOf("PostMessageA"), 0u);
  EXPECT_EQ(recording::CountOf("PostQuitMessage"), 0u);
  EXPECT_EQ(recording::CountOf("DefWindowProcA"), 7u);
}

// The window system giving the keyboard to another program reaches the
// procedure as Win32 tells it, and the run ends; the show made it active.
TEST_F(WindowProcedureTest, KeyboardGoingElsewhereEndsAFullScreenRun) {
  recording::ScriptKeyboardLoss(40, NULL);
  ASSERT_EQ(RunSaver("saver.scr /s"), 0);
  EXPECT_FALSE(recording::BudgetExhausted()) << "the run did not end";
  EXPECT_EQ(recording::IdlePasses(), 40);
  const std::vector<std::string> activation = {
      "DefWindowProcA 2 0x001C 0x1 0x0", "DefWindowProcA 2 0x0006 0x1 0x0",
      "DefWindowProcA 2 0x0006 0x0 0x0", "DefWindowProcA 2 0x001C 0x0 0x0",
      "DefWindowProcA 2 0x0012 0x0 0x0"};
  EXPECT_EQ(recording::LogOf("DefWindowProcA"), activation);
}

using PreviewTest = SaverFixture;

// A preview's focus is its host's: neither the window system's word nor a
// deactivation sent straight to the procedure ends it.
TEST_F(PreviewTest, FocusNeverEndsAPreview) {
  recording::ScriptKeyboardLoss(20, SaverWindowHandle);
  recording::ScriptMessage(20, SaverWindowHandle, WM_ACTIVATE, WA_INACTIVE, 0);
  recording::ScriptMessage(20, SaverWindowHandle, WM_ACTIVATEAPP, FALSE, 0);
  DestroyPreviewHostAfter(300);
  EXPECT_EQ(RunSaver("saver.scr /p 1"), 0);
  EXPECT_FALSE(recording::BudgetExhausted());
  EXPECT_EQ(recording::IdlePasses(), 300);
  EXPECT_EQ(recording::CountOf("PostMessageA"), 0u);
}

TEST_F(PreviewTest, DrawsIntoTheHostWindowUntilItIsDestroyed) {
  DestroyPreviewHostAfter(500);
  EXPECT_EQ(RunSaver("saver.scr /p 1"), 0);
  EXPECT_FALSE(recording::BudgetExhausted());
  EXPECT_EQ(recording::IdlePasses(), 500);
  const std::vector<std::string> expected =
      WithCommonStartUp({"IsWindow 1", "SetParent 2 1", "ShowWindow 1 10",
                         "ShowCursor 0", "GetDC 1"});
  EXPECT_EQ(StartUpCalls(HostCalls), expected);
  EXPECT_EQ(Renderer.TargetWindow, PreviewHost);
  EXPECT_GT(recording::LitPixels(PreviewHost), 0);
  EXPECT_EQ(recording::LitPixels(NULL), 0);
  EXPECT_EQ(recording::LitPixels(SaverWindowHandle), 0);
  // The saver window went with its new parent, never having been shown.
  EXPECT_FALSE(IsWindow(SaverWindowHandle));
  EXPECT_EQ(recording::CountOf("DefWindowProcA"), 1u);
  EXPECT_TRUE(Logged("DefWindowProcA 2 0x0002 0x0 0x0"));
}

TEST_F(PreviewTest, SaverWindowIsAHiddenChildWhileRunning) {
  struct Seen {
    HWND parent = NULL;
    bool shown = true;
    bool foundByTitle = true;
  };
  static Seen seen;
  seen = Seen();
  recording::SetSink(
      [](const std::string &line, void *) {
        if (line.rfind("PeekMessageA", 0) == 0 &&
            recording::IdlePasses() == 100) {
          seen.parent = recording::ParentOf(SaverWindowHandle);
          seen.shown = recording::IsShown(SaverWindowHandle);
          recording::SetSink(nullptr, nullptr);
          seen.foundByTitle = FindWindowA(NULL, "Vorlantis") != NULL;
          recording::DestroyFromOutside(PreviewHost);
        }
      },
      nullptr);
  EXPECT_EQ(RunSaver("saver.scr /p 1"), 0);
  EXPECT_FALSE(recording::BudgetExhausted());
  EXPECT_EQ(seen.parent, PreviewHost);
  EXPECT_FALSE(seen.shown);
  EXPECT_FALSE(seen.foundByTitle);
}

// The preview window goes at the moment a given call is made, before that
// call does anything: before the saver holds it, the start fails as for a
// handle that is no window; once held, the run ends like any preview.
struct VanishingCase : support::NamedCase {
  const char *goesAt; // the call's name in the log
  int status;
  std::vector<std::string> heldCalls; // the host's calls after the common ones
};

struct VanishPlan {
  std::string goesAt;
  bool done = false;
};

void VanishWhenCalled(const std::string &line, void *context) {
  VanishPlan &plan = *static_cast<VanishPlan *>(context);
  if (!plan.done && line.substr(0, line.find(' ')) == plan.goesAt) {
    plan.done = true;
    recording::DestroyFromOutside(PreviewHost);
  }
}

class VanishingPreviewTest
    : public SaverFixture,
      public ::testing::WithParamInterface<VanishingCase> {};

TEST_P(VanishingPreviewTest, EndsHowEverEarlyTheWindowGoes) {
  const VanishingCase &moment = GetParam();
  VanishPlan plan{moment.goesAt};
  recording::SetSink(VanishWhenCalled, &plan);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunSaver("saver.scr /p 1"), moment.status);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(plan.done);
  EXPECT_FALSE(recording::BudgetExhausted()) << "the run did not end";
  EXPECT_EQ(StartUpCalls(HostCalls), WithCommonStartUp(moment.heldCalls));
  if (moment.status == 1) {
    EXPECT_EQ(said, "vorlantis: preview window 0x1 is not a window\n");
    ExpectNoRun();
    EXPECT_EQ(recording::LitPixels(SaverWindowHandle), 0);
  } else {
    EXPECT_EQ(said, "");
    EXPECT_FALSE(IsWindow(SaverWindowHandle));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, VanishingPreviewTest,
    ::testing::Values(
        VanishingCase{"BeforeTheCheck", "IsWindow", 1, {"IsWindow 1"}},
        VanishingCase{"BeforeTheReparenting",
                      "SetParent",
                      1,
                      {"IsWindow 1", "SetParent 2 1"}},
        VanishingCase{"BeforeShowing",
                      "ShowWindow",
                      0,
                      {"IsWindow 1", "SetParent 2 1", "ShowWindow 1 10",
                       "ShowCursor 0", "GetDC 1"}},
        VanishingCase{"BeforeTheDeviceContext",
                      "GetDC",
                      0,
                      {"IsWindow 1", "SetParent 2 1", "ShowWindow 1 10",
                       "ShowCursor 0", "GetDC 1"}},
        VanishingCase{"AtTheFirstPoll",
                      "PeekMessageA",
                      0,
                      {"IsWindow 1", "SetParent 2 1", "ShowWindow 1 10",
                       "ShowCursor 0", "GetDC 1"}}),
    support::CaseName());

// A preview window whose owner ends without destroying it stops being a
// window, but our child window never hears WM_DESTROY (as under Wine). The
// test takes the saver window out from under the host first, so that its
// destruction sends nothing to the saver, then ends the host.
struct Abandon {
  std::int64_t afterIdle = 0;
  std::int64_t goneAt = -1; // idle passes when the host went
};

void AbandonWhenDue(const std::string &line, void *context) {
  Abandon &plan = *static_cast<Abandon *>(context);
  if (plan.goneAt < 0 && line.rfind("PeekMessageA", 0) == 0 &&
      recording::IdlePasses() >= plan.afterIdle) {
    plan.goneAt = recording::IdlePasses();
    recording::SetSink(nullptr, nullptr);
    SetParent(SaverWindowHandle, NULL);
    recording::DestroyFromOutside(PreviewHost);
  }
}

// Every thousand and twenty-four idle passes, and only in a preview, the
// loop asks whether its window is still there.
constexpr std::int64_t WindowCheckPeriod = 1024;

// The idle passes at which the loop asked IsWindow about the preview host.
std::vector<std::int64_t> WindowChecks() {
  std::vector<std::int64_t> checks;
  std::int64_t idle = 0;
  bool looping = false;
  for (const std::string &line : recording::Log()) {
    if (line.rfind("PeekMessageA", 0) == 0) {
      looping = true;
    } else if (line == "SetPixel" || line.rfind("SetPixel ", 0) == 0) {
      ++idle;
    } else if (looping && line == "IsWindow 1") {
      checks.push_back(idle);
    }
  }
  return checks;
}

TEST_F(PreviewTest, EndsOnceItsWindowIsGoneWithoutADestroyMessage) {
  Abandon plan{1500};
  recording::SetSink(AbandonWhenDue, &plan);
  EXPECT_EQ(RunSaver("saver.scr /p 1"), 0);
  EXPECT_FALSE(recording::BudgetExhausted()) << "the run did not end";
  ASSERT_EQ(plan.goneAt, 1500);
  EXPECT_EQ(WindowChecks(), (std::vector<std::int64_t>{WindowCheckPeriod,
                                                       2 * WindowCheckPeriod}));
  EXPECT_EQ(recording::IdlePasses(), 2 * WindowCheckPeriod);
  // The saver window was never told: the look at the host ended the run.
  EXPECT_EQ(recording::CountOf("DefWindowProcA"), 0u);
  EXPECT_EQ(recording::Log().back(), "ReleaseDC 1 1");
}

// On a machine so busy that a thousand passes take long, the look comes
// once a tenth of a second has gone by: here every read of the clock in the
// loop finds 50 ms more (the time of day wrapping at midnight), so every
// 128 passes.
struct SlowMachine {
  Abandon abandon;
  std::uint32_t now = 0;
  bool looping = false;
};

void AbandonOnASlowMachine(const std::string &line, void *context) {
  SlowMachine &machine = *static_cast<SlowMachine *>(context);
  machine.looping = machine.looping || line.rfind("PeekMessageA", 0) == 0;
  if (machine.looping && line == "GetSystemTime") {
    machine.now = (machine.now + 50) % 86400000;
    recording::SetTimeOfDay(machine.now);
  }
  if (machine.abandon.goneAt < 0 && line.rfind("PeekMessageA", 0) == 0 &&
      recording::IdlePasses() >= machine.abandon.afterIdle) {
    machine.abandon.goneAt = recording::IdlePasses();
    SetParent(SaverWindowHandle, NULL);
    recording::DestroyFromOutside(PreviewHost);
  }
}

TEST_F(PreviewTest, LooksForItsWindowEveryTenthOfASecondWhenPassesAreSlow) {
  SlowMachine machine{{300}, 5000};
  recording::SetTimeOfDay(machine.now);
  recording::SetSink(AbandonOnASlowMachine, &machine);
  EXPECT_EQ(RunSaver("saver.scr /p 1"), 0);
  recording::SetSink(nullptr, nullptr);
  EXPECT_FALSE(recording::BudgetExhausted()) << "the run did not end";
  ASSERT_EQ(machine.abandon.goneAt, 300);
  EXPECT_EQ(WindowChecks(), (std::vector<std::int64_t>{128, 256, 384}));
  EXPECT_EQ(recording::IdlePasses(), 384);
}

// A clock that goes back (here at midnight) brings a look at once, not a
// wait of a day.
TEST_F(PreviewTest, AClockGoingBackBringsALook) {
  SlowMachine machine{{100000}, 86399990};
  recording::SetTimeOfDay(machine.now);
  recording::SetSink(AbandonOnASlowMachine, &machine);
  recording::SetIdleBudget(200);
  RunSaver("saver.scr /p 1");
  recording::SetSink(nullptr, nullptr);
  EXPECT_EQ(WindowChecks(), (std::vector<std::int64_t>{64, 192}));
}

// A full-screen run never asks: its own window's destruction reaches it.
TEST_F(StartUpTest, OnlyAPreviewLooksForItsWindow) {
  recording::ScriptMessage(2500, NULL, WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(RunSaver("saver.scr /s"), 0);
  EXPECT_FALSE(recording::BudgetExhausted());
  EXPECT_EQ(recording::IdlePasses(), 2500);
  EXPECT_EQ(recording::CountOf("IsWindow"), 0u);
}

// A host that left hands on its id, which the saver's own window may then
// get: re-parenting under itself would fail, and the run would go on drawing
// into its own hidden window for good.
TEST_F(PreviewTest, AHandleNamingTheSaverWindowIsNoPreviewWindow) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunSaver("saver.scr /p 2"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vorlantis: preview window 0x2 is not a window\n");
  EXPECT_EQ(recording::CountOf("SetParent"), 0u);
  ExpectNoRun();
  EXPECT_EQ(recording::LitPixels(SaverWindowHandle), 0);
}

// The scale a preview draws at follows its window against the screen size
// the host read: a daemon's window over the whole screen gets the
// full-screen picture, a settings dialog's little one the preview scale.
struct PreviewScaleCase : support::NamedCase {
  int width, height; // the preview window's client area
  std::int32_t detail;
};

class PreviewScaleTest
    : public SaverFixture,
      public ::testing::WithParamInterface<PreviewScaleCase> {};

TEST_P(PreviewScaleTest, ScreenSizedWindowsGetTheFullScreenScale) {
  const PreviewScaleCase &c = GetParam();
  recording::SetClientSize(PreviewHost, c.width, c.height);
  DestroyPreviewHostAfter(300);
  EXPECT_EQ(RunSaver("saver.scr /p 1"), 0);
  EXPECT_FALSE(recording::BudgetExhausted());
  EXPECT_EQ(Renderer.SurfaceWidth, c.width);
  EXPECT_EQ(Renderer.SurfaceHeight, c.height);
  EXPECT_EQ(Renderer.Detail, c.detail);
  EXPECT_EQ(Renderer.Zoom, static_cast<Real>(c.detail) / 8);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PreviewScaleTest,
    ::testing::Values(
        PreviewScaleCase{{"SettingsDialog"}, 152, 112, 16},
        PreviewScaleCase{{"OneColumnShort"}, ScreenW - 1, ScreenH, 16},
        PreviewScaleCase{{"OneRowShort"}, ScreenW, ScreenH - 1, 16},
        PreviewScaleCase{{"WholeScreen"}, ScreenW, ScreenH, 64},
        PreviewScaleCase{{"BeyondTheScreen"}, ScreenW + 80, ScreenH + 60, 64}),
    support::CaseName());

enum class Outcome { FullScreen, Preview, Configure, BadPreview };

struct ModeCase : support::NamedCase {
  std::string commandLine;
  std::string saverMode;
  Outcome outcome;
};

class ModeSelectionTest : public SaverFixture,
                          public ::testing::WithParamInterface<ModeCase> {
protected:
  void ExpectFullScreen() {
    EXPECT_EQ(status_, 0);
    EXPECT_FALSE(recording::BudgetExhausted());
    EXPECT_TRUE(Logged("ShowWindow 2 10"));
    EXPECT_TRUE(Logged("GetDC 2"));
    EXPECT_EQ(recording::ParentOf(SaverWindowHandle), nullptr);
    EXPECT_EQ(recording::CountOf("SetParent"), 0u);
    EXPECT_EQ(recording::CountOf("MessageBoxA"), 0u);
    EXPECT_EQ(recording::LitPixels(PreviewHost), 0);
  }

  void ExpectPreview() {
    EXPECT_EQ(status_, 0);
    EXPECT_FALSE(recording::BudgetExhausted());
    EXPECT_TRUE(Logged("SetParent 2 1"));
    EXPECT_TRUE(Logged("ShowWindow 1 10"));
    EXPECT_TRUE(Logged("GetDC 1"));
    EXPECT_GT(recording::LitPixels(PreviewHost), 0);
    EXPECT_EQ(recording::LitPixels(NULL), 0);
    EXPECT_EQ(recording::CountOf("MessageBoxA"), 0u);
  }

  void ExpectConfigure() {
    EXPECT_EQ(status_, 0);
    ASSERT_EQ(recording::MessageBoxes().size(), 1u);
    const recording::ShownMessageBox &box = recording::MessageBoxes()[0];
    EXPECT_EQ(box.text, "Sorry, No Display Properties...");
    EXPECT_EQ(box.caption, "About Ombrix");
    EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK));
    EXPECT_EQ(recording::LogOf("MessageBoxA").at(0).rfind("MessageBoxA 0 ", 0),
              0u);
    ExpectNoRun();
    EXPECT_FALSE(recording::IsShown(SaverWindowHandle));
  }

  void ExpectBadPreview() {
    EXPECT_EQ(status_, 1);
    EXPECT_EQ(recording::CountOf("SetParent"), 0u);
    EXPECT_EQ(recording::CountOf("MessageBoxA"), 0u);
    ExpectNoRun();
    const std::string prefix = "vorlantis: preview window 0x";
    const std::string suffix = " is not a window\n";
    EXPECT_EQ(stderr_.rfind(prefix, 0), 0u) << stderr_;
    EXPECT_EQ(stderr_.size() - suffix.size(), stderr_.rfind(suffix)) << stderr_;
  }

  int status_ = -1;
  std::string stderr_;
};

TEST_P(ModeSelectionTest, ChoosesTheMode) {
  const ModeCase &mode = GetParam();
  if (mode.outcome == Outcome::Preview) {
    DestroyPreviewHostAfter(300);
  } else {
    recording::ScriptMessage(300, NULL, WM_KEYDOWN, 'A', 0);
  }
  ::testing::internal::CaptureStderr();
  status_ = RunSaver(mode.commandLine);
  stderr_ = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Renderer.SaverMode, mode.saverMode);
  switch (mode.outcome) {
  case Outcome::FullScreen:
    ExpectFullScreen();
    break;
  case Outcome::Preview:
    ExpectPreview();
    break;
  case Outcome::Configure:
    ExpectConfigure();
    break;
  case Outcome::BadPreview:
    ExpectBadPreview();
    break;
  }
  if (mode.outcome != Outcome::BadPreview) {
    EXPECT_EQ(stderr_, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModeSelectionTest,
    ::testing::Values(
        ModeCase{"UpperS", "saver.scr /S", "S", Outcome::FullScreen},
        ModeCase{"LowerS", "saver.scr /s", "S", Outcome::FullScreen},
        ModeCase{"DashS", "saver.scr -s", "S", Outcome::FullScreen},
        ModeCase{"AnyFirstCharacter", "saver.scr xs", "S", Outcome::FullScreen},
        ModeCase{"OtherLetter", "saver.scr /a", "A", Outcome::FullScreen},
        ModeCase{"NoArgument", "saver.scr", "", Outcome::FullScreen},
        ModeCase{"EmptyCommandLine", "", "", Outcome::FullScreen},
        ModeCase{"LoneSlash", "saver.scr /", "", Outcome::FullScreen},
        ModeCase{"LoneLetter", "saver.scr s", "", Outcome::FullScreen},
        ModeCase{"QuotedProgramPath", "\"C:\\Program Files\\saver.scr\" /s",
                 "S", Outcome::FullScreen},
        ModeCase{"PreviewDecimal", "saver.scr /p 1", "P", Outcome::Preview},
        ModeCase{"PreviewUpper", "saver.scr /P 1", "P", Outcome::Preview},
        ModeCase{"PreviewDash", "saver.scr -p 1", "P", Outcome::Preview},
        ModeCase{"PreviewDollar", "saver.scr /p $1", "P", Outcome::Preview},
        ModeCase{"Preview0x", "saver.scr /p 0x1", "P", Outcome::Preview},
        ModeCase{"PreviewX", "saver.scr /p X1", "P", Outcome::Preview},
        ModeCase{"PreviewPlus", "saver.scr /p +1", "P", Outcome::Preview},
        ModeCase{"PreviewQuotedPath",
                 "\"C:\\Program Files\\saver.scr\" /p \"  1\"", "P",
                 Outcome::Preview},
        ModeCase{"PreviewColonIsHandleZero", "saver.scr /p:1", "P",
                 Outcome::BadPreview},
        ModeCase{"PreviewWithoutHandle", "saver.scr /p", "P",
                 Outcome::BadPreview},
        ModeCase{"PreviewSignedHex", "saver.scr /p -0x1", "P",
                 Outcome::BadPreview},
        ModeCase{"PreviewTrailingText", "saver.scr /p 1x", "P",
                 Outcome::BadPreview},
        ModeCase{"PreviewOutOfRange", "saver.scr /p 2147483648", "P",
                 Outcome::BadPreview},
        ModeCase{"PreviewNoSuchWindow", "saver.scr /p 99", "P",
                 Outcome::BadPreview},
        ModeCase{"PreviewAllOnes", "saver.scr /p -1", "P", Outcome::BadPreview},
        ModeCase{"Configure", "saver.scr /c", "C", Outcome::Configure},
        ModeCase{"ConfigureUpper", "saver.scr /C", "C", Outcome::Configure},
        ModeCase{"ConfigureWithHandle", "saver.scr /c:567", "C",
                 Outcome::Configure},
        ModeCase{"ConfigureWithSecondArgument", "saver.scr -c 1", "C",
                 Outcome::Configure}),
    support::CaseName());

using BadPreviewTest = SaverFixture;

TEST_F(BadPreviewTest, SaysWhichHandleIsNotAWindow) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunSaver("saver.scr /p 0x1a00007"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vorlantis: preview window 0x1a00007 is not a window\n");
  ::testing::internal::CaptureStderr();
  recording::Reset();
  EXPECT_EQ(RunSaver("saver.scr /p -1"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vorlantis: preview window 0xffffffff is not a window\n");
}

TEST_F(BadPreviewTest, ChecksTheHandleBeforeTouchingAnything) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunSaver("saver.scr /p:1"), 1);
  ::testing::internal::GetCapturedStderr();
  const std::vector<std::string> expected = WithCommonStartUp({"IsWindow 0"});
  EXPECT_EQ(StartUpCalls(HostCalls), expected);
}

class SingleInstanceTest : public SaverFixture,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(SingleInstanceTest, ShownMarkerEndsAtOnce) {
  recording::AddForeignWindow(100, 100, "Vorlantis");
  EXPECT_EQ(RunSaver(GetParam()), 0);
  EXPECT_EQ(recording::Log(),
            std::vector<std::string>{"FindWindowA NULL \"Vorlantis\""});
  EXPECT_TRUE(recording::MessageBoxes().empty());
}

TEST_P(SingleInstanceTest, HiddenMarkerEndsAtOnce) {
  // What an instance showing its configure box leaves: a registered class
  // and a hidden top-level window with the saver's title.
  WNDCLASSA other = {};
  other.lpszClassName = "Vorlantis";
  RegisterClassA(&other);
  CreateWindowExA(0, "Vorlantis", "Vorlantis", WS_POPUP, 0, 0, 10, 10, NULL,
                  NULL, NULL, NULL);
  const std::size_t before = recording::Log().size();
  EXPECT_EQ(RunSaver(GetParam()), 0);
  EXPECT_EQ(recording::Log().size(), before + 1);
  EXPECT_EQ(recording::Log().back(), "FindWindowA NULL \"Vorlantis\"");
}

INSTANTIATE_TEST_SUITE_P(EveryMode, SingleInstanceTest,
                         ::testing::Values("saver.scr /s", "saver.scr /p 1",
                                           "saver.scr /c", "saver.scr"));

// Starts that race can miss each other's window; the guard then decides.
// A full-screen run and a configure box take it, a preview only yields to
// it, and a start that finds it held by another ends at once.
using GuardTest = SaverFixture;

// The world SetUp makes: the screen and the settings dialog's preview.
void FreshWorld() {
  recording::Reset();
  recording::SetScreenSize(ScreenW, ScreenH);
  recording::AddForeignWindow(152, 112, "Settings");
}

TEST_F(GuardTest, EachModeTakesOrReadsTheGuard) {
  const struct {
    const char *commandLine;
    const char *takes;
    const char *leaves;
  } modes[] = {
      {"saver.scr /s", "CreateMutexA", "OpenMutexA"},
      {"saver.scr /c", "CreateMutexA", "OpenMutexA"},
      {"saver.scr /p 1", "OpenMutexA", "CreateMutexA"},
  };
  for (const auto &mode : modes) {
    SCOPED_TRACE(mode.commandLine);
    FreshWorld();
    recording::ScriptMessage(20, NULL, WM_KEYDOWN, 'A', 0);
    recording::SetIdleBudget(200);
    EXPECT_EQ(RunSaver(mode.commandLine), 0);
    EXPECT_EQ(recording::LogOf(mode.takes),
              std::vector<std::string>{std::string(mode.takes) +
                                       " \"Vorlantis.Run\""});
    EXPECT_EQ(recording::CountOf(mode.leaves), 0u);
  }
}

TEST_F(GuardTest, AGuardHeldElsewhereEndsEveryStartAtOnce) {
  for (const char *commandLine :
       {"saver.scr /s", "saver.scr /c", "saver.scr /p 1", "saver.scr"}) {
    SCOPED_TRACE(commandLine);
    FreshWorld();
    recording::HoldGuard("Vorlantis.Run");
    EXPECT_EQ(RunSaver(commandLine), 0);
    EXPECT_TRUE(recording::MessageBoxes().empty());
    EXPECT_EQ(recording::CountOf("ShowWindow"), 0u);
    EXPECT_EQ(recording::CountOf("SetParent"), 0u);
    ExpectNoRun();
  }
}

using FailedWindowTest = SaverFixture;

TEST_F(FailedWindowTest, EndsWithFailureBeforeTheModeIsRead) {
  for (const char *commandLine :
       {"saver.scr /s", "saver.scr /p 1", "saver.scr /c"}) {
    SCOPED_TRACE(commandLine);
    recording::SetCreateWindowFails(true);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunSaver(commandLine), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "vorlantis: cannot create the saver window\n");
    EXPECT_EQ(recording::CountOf("CreateWindowExA"), 1u);
    EXPECT_EQ(recording::CountOf("GetCommandLineA"), 0u);
    EXPECT_EQ(recording::CountOf("MessageBoxA"), 0u);
    ExpectNoRun();
    recording::Reset();
  }
}

} // namespace
} // namespace saver_test

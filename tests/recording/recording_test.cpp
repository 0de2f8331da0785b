/*
 * Checks a recorded window world from both sides: a test sets the scene through recording:: calls,
 * acts through ordinary Win32 functions, then reads back their results, the log of calls and the
 * messages its windows heard. That world and Heard are global, so the fixture clears both before
 * each test. Windows are numbered from 1 in the order they appear, which lets expected log lines
 * and messages be written as plain literals. A window made by Create needs the class "Test"
 * registered first, while one added as foreign needs no class.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording.h"

namespace {

// Global because a window procedure gets no context pointer through which a test could hand it a
// list.
std::vector<std::string> Heard;

// Notes every message, then hands it on like a real window procedure.
LRESULT CALLBACK Listener(HWND window, UINT message, WPARAM wParam,
                          LPARAM lParam) {
  // Window 1 being destroyed is noted as "1:2", WM_DESTROY being 2. The ":dead" suffix marks a
  // message that arrives after its window is gone, so an expected entry without it also shows the
  // window still existed.
  Heard.push_back(std::to_string(reinterpret_cast<std::uintptr_t>(window)) +
                  ":" + std::to_string(message) +
                  (IsWindow(window) ? "" : ":dead"));
  // The default handling has to run too: closing on Alt+F4 happens there, not in this procedure.
  return DefWindowProcA(window, message, wParam, lParam);
}

class RecordingTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Several tests register "Test" again and a duplicate registration fails, so the reset must
    // forget classes as well as windows and log.
    recording::Reset();
    Heard.clear();
  }

  // Returns nothing because ASSERT_NE leaves the function on failure. It leaves only this helper,
  // and the calling test runs on.
  static void Register(const char *name) {
    WNDCLASSA windowClass = {0,    Listener, 0,    0,    NULL,
                             NULL, NULL,     NULL, NULL, name};
    ASSERT_NE(RegisterClassA(&windowClass), 0);
  }

  // The default style lacks WS_VISIBLE, so windows start hidden unless a test asks otherwise. The
  // result is NULL while "Test" is unregistered.
  static HWND Create(const char *title, DWORD style = WS_POPUP,
                     HWND parent = NULL) {
    return CreateWindowExA(0, "Test", title, style, 0, 0, 64, 32, parent, NULL,
                           NULL, NULL);
  }

  // Names a window by its number, including numbers that were never given out, to try calls on
  // windows that don't exist.
  static HWND Handle(std::uintptr_t number) {
    return reinterpret_cast<HWND>(number);
  }
};

TEST_F(RecordingTest, ResetGivesTheDefaultWorld) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  EXPECT_STREQ(GetCommandLineA(), "");
  EXPECT_TRUE(recording::CursorShown());
  recording::SetScreenSize(1024, 768);
  recording::SetCommandLine("saver.scr /s");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  EXPECT_STREQ(GetCommandLineA(), "saver.scr /s");
  // Only the Win32 calls are logged, SM_CXSCREEN as 0 and SM_CYSCREEN as 1. The recording::
  // setters and queries between them leave no line.
  EXPECT_EQ(recording::Log(), (std::vector<std::string>{
                                  "GetSystemMetrics 0", "GetSystemMetrics 1",
                                  "GetCommandLineA", "GetSystemMetrics 0",
                                  "GetSystemMetrics 1", "GetCommandLineA"}));
  recording::Reset();
  EXPECT_TRUE(recording::Log().empty());
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
}

TEST_F(RecordingTest, SystemTimeSplitsTheTimeOfDay) {
  const struct {
    std::uint32_t ms;
    WORD hour, minute, second, milli;
  } cases[] = {{0, 0, 0, 0, 0},
               {45296789, 12, 34, 56, 789},
               {86399999, 23, 59, 59, 999}};
  for (const auto &c : cases) {
    recording::SetTimeOfDay(c.ms);
    // Starts zeroed so that a nonzero year shows the date is filled in as well as the time.
    SYSTEMTIME now = {0, 0, 0, 0, 0, 0, 0, 0};
    GetSystemTime(&now);
    EXPECT_EQ(now.wHour, c.hour);
    EXPECT_EQ(now.wMinute, c.minute);
    EXPECT_EQ(now.wSecond, c.second);
    EXPECT_EQ(now.wMilliseconds, c.milli);
    EXPECT_NE(now.wYear, 0);
  }
}

TEST_F(RecordingTest, WindowsAreNumberedAndNeedAClass) {
  // A failed creation uses up no number: the next window is still 1.
  EXPECT_EQ(Create("none"), static_cast<HWND>(NULL));
  Register("Test");
  // Foreign and created windows share one sequence, and a foreign one is shown from the start.
  const HWND foreign = recording::AddForeignWindow(152, 112, "Preview");
  const HWND created = Create("Vorlantis");
  EXPECT_EQ(foreign, Handle(1));
  EXPECT_EQ(created, Handle(2));
  EXPECT_TRUE(IsWindow(created));
  EXPECT_FALSE(IsWindow(Handle(3)));
  EXPECT_FALSE(IsWindow(NULL));
  EXPECT_FALSE(recording::IsShown(created));
  EXPECT_TRUE(recording::IsShown(foreign));
  EXPECT_EQ(recording::TitleOf(created), "Vorlantis");
  EXPECT_TRUE(recording::IsShown(Create("visible", WS_POPUP | WS_VISIBLE)));
  // From here creation fails although the class is registered.
  recording::SetCreateWindowFails(true);
  EXPECT_EQ(Create("fails"), static_cast<HWND>(NULL));
  WNDCLASSA again = {0, Listener, 0, 0, NULL, NULL, NULL, NULL, NULL, "Test"};
  EXPECT_EQ(RegisterClassA(&again), 0);
  // The first logged creation is the one that failed for want of a class, so failed calls are
  // logged too. 0x80000000 is WS_POPUP.
  EXPECT_EQ(recording::LogOf("CreateWindowExA").front(),
            "CreateWindowExA 0x00000000 \"Test\" \"none\" 0x80000000 0 0 64 "
            "32 0");
}

TEST_F(RecordingTest, ClientRectOnlyForWindows) {
  const HWND window = recording::AddForeignWindow(152, 112);
  RECT rect = {1, 2, 3, 4};
  EXPECT_TRUE(GetClientRect(window, &rect));
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 152);
  EXPECT_EQ(rect.bottom, 112);
  recording::SetClientSize(window, 30, 20);
  EXPECT_TRUE(GetClientRect(window, &rect));
  EXPECT_EQ(rect.right, 30);
  EXPECT_EQ(rect.bottom, 20);
  // NULL is refused here, although GetDC takes it to mean the screen. On failure the caller's
  // rectangle keeps its old values.
  for (HWND notAWindow : {static_cast<HWND>(NULL), Handle(9)}) {
    RECT untouched = {1, 2, 3, 4};
    EXPECT_FALSE(GetClientRect(notAWindow, &untouched));
    EXPECT_EQ(untouched.left, 1);
    EXPECT_EQ(untouched.bottom, 4);
  }
  EXPECT_EQ(recording::Log().front(), "GetClientRect 1");
}

TEST_F(RecordingTest, DrawingIsClippedToTheClientArea) {
  // Four by three pixels, so x runs from 0 to 3 and y from 0 to 2, and (3, 2) is the last corner
  // inside.
  const HWND window = recording::AddForeignWindow(4, 3);
  const HDC dc = GetDC(window);
  ASSERT_NE(dc, static_cast<HDC>(NULL));
  EXPECT_EQ(SetPixel(dc, 3, 2, 0x00ABCDEF), 0x00ABCDEFU);
  EXPECT_EQ(SetPixel(dc, 0, 0, 0x000000FF), 0x000000FFU);
  // Each point lies just past one edge or far out. SetPixel still returns the colour asked for, so
  // its result doesn't tell whether a pixel was drawn.
  for (const POINT outside : {POINT{4, 0}, POINT{0, 3}, POINT{-1, 1},
                              POINT{1, -1}, POINT{1281, 100}}) {
    EXPECT_EQ(SetPixel(dc, outside.x, outside.y, 0x00FFFFFF), 0x00FFFFFFU);
  }
  EXPECT_EQ(recording::Pixel(window, 3, 2), 0x00ABCDEFU);
  EXPECT_EQ(recording::LitPixels(window), 2);
  // Clipped to columns 2 and 3 and rows 1 and 2, which clears the corner pixel but leaves (0, 0)
  // lit.
  EXPECT_TRUE(PatBlt(dc, 2, 1, 100, 100, BLACKNESS));
  EXPECT_EQ(recording::Pixel(window, 3, 2), 0U);
  EXPECT_EQ(recording::Pixel(window, 0, 0), 0x000000FFU);
  // Six pixels from -5 end at 0, so (0, 0) is the only pixel inside the window that this clears.
  PatBlt(dc, -5, -5, 6, 6, BLACKNESS);
  EXPECT_EQ(recording::LitPixels(window), 0);
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  // A released context no longer draws, yet the call is still logged.
  SetPixel(dc, 1, 1, 0x00FFFFFF);
  EXPECT_EQ(recording::LitPixels(window), 0);
  // Clipped calls are logged with the coordinates as passed, so the log shows what was asked for
  // and the pixels show what came of it.
  EXPECT_EQ(recording::Log(),
            (std::vector<std::string>{
                "GetDC 1", "SetPixel 3 2 0xABCDEF", "SetPixel 0 0 0x0000FF",
                "SetPixel 4 0 0xFFFFFF", "SetPixel 0 3 0xFFFFFF",
                "SetPixel -1 1 0xFFFFFF", "SetPixel 1 -1 0xFFFFFF",
                "SetPixel 1281 100 0xFFFFFF", "PatBlt 2 1 100 100 BLACKNESS",
                "PatBlt -5 -5 6 6 BLACKNESS", "ReleaseDC 1 1",
                "SetPixel 1 1 0xFFFFFF"}));
}

TEST_F(RecordingTest, NullWindowDrawsOnTheScreen) {
  recording::SetScreenSize(8, 8);
  const HDC screen = GetDC(NULL);
  ASSERT_NE(screen, static_cast<HDC>(NULL));
  // (7, 7) is the last pixel of the 8 by 8 screen, read back by passing NULL as the window.
  SetPixel(screen, 7, 7, 0x00123456);
  EXPECT_EQ(recording::Pixel(NULL, 7, 7), 0x00123456U);
  EXPECT_EQ(recording::FramebufferWidth(NULL), 8);
  EXPECT_EQ(GetDC(Handle(5)), static_cast<HDC>(NULL));
}

TEST_F(RecordingTest, DrawingOffNeitherDrawsNorLogs) {
  const HWND window = recording::AddForeignWindow(4, 4);
  const HDC dc = GetDC(window);
  // Silences only the drawing calls; the GetDC before it stays in the log.
  recording::SetDrawing(false);
  SetPixel(dc, 1, 1, 0x00FFFFFF);
  PatBlt(dc, 0, 0, 4, 4, BLACKNESS);
  EXPECT_EQ(recording::LitPixels(window), 0);
  EXPECT_EQ(recording::Log(), std::vector<std::string>{"GetDC 1"});
}

TEST_F(RecordingTest, SinkSeesLinesWithLoggingOff) {
  std::vector<std::string> seen;
  // The lambda captures nothing, so it can convert to a plain function pointer, and the list
  // reaches it through the context argument.
  recording::SetSink(
      [](const std::string &line, void *context) {
        static_cast<std::vector<std::string> *>(context)->push_back(line);
      },
      &seen);
  // Stops the log but not the sink, which still gets the same line.
  recording::SetLogging(false);
  ShowCursor(FALSE);
  EXPECT_EQ(seen, std::vector<std::string>{"ShowCursor 0"});
  EXPECT_TRUE(recording::Log().empty());
  EXPECT_FALSE(recording::CursorShown());
  ShowCursor(TRUE);
  EXPECT_TRUE(recording::CursorShown());
}

TEST_F(RecordingTest, FindWindowSeesTopLevelWindowsOnly) {
  Register("Test");
  const HWND preview = recording::AddForeignWindow(152, 112, "Preview");
  const HWND saver = Create("Vorlantis");
  // A NULL class or title matches anything; when both are given, both must match, as the "Other"
  // lookup shows.
  EXPECT_EQ(FindWindowA(NULL, "Vorlantis"), saver);
  EXPECT_EQ(FindWindowA("Test", NULL), saver);
  EXPECT_EQ(FindWindowA("Other", "Vorlantis"), static_cast<HWND>(NULL));
  // A parent that doesn't exist is refused with NULL, and the window stays top-level.
  EXPECT_EQ(SetParent(saver, Handle(42)), static_cast<HWND>(NULL));
  EXPECT_EQ(recording::ParentOf(saver), static_cast<HWND>(NULL));
  // The former parent of a top-level window is the desktop, never NULL.
  EXPECT_NE(SetParent(saver, preview), static_cast<HWND>(NULL));
  EXPECT_EQ(recording::ParentOf(saver), preview);
  EXPECT_EQ(FindWindowA(NULL, "Vorlantis"), static_cast<HWND>(NULL));
  // Refused because saver is already a child of preview, and the link would close a loop.
  EXPECT_EQ(SetParent(preview, saver), static_cast<HWND>(NULL));
  // A NULL parent makes the window top-level again, so it can be found by title once more.
  EXPECT_EQ(SetParent(saver, NULL), preview);
  EXPECT_EQ(FindWindowA(NULL, "Vorlantis"), saver);
}

TEST_F(RecordingTest, DestroyingAParentDestroysItsChildren) {
  Register("Test");
  const HWND parent = recording::AddForeignWindow(152, 112);
  const HWND child = Create("child", WS_CHILD, parent);
  const HWND grandchild = Create("grandchild", WS_CHILD, child);
  const HWND other = Create("other");
  ASSERT_EQ(recording::ParentOf(grandchild), child);
  // The handles are 1 to 4 in order of creation. Window 1 is foreign and doesn't report to
  // Listener, so only 2 and 3 are heard.
  recording::DestroyFromOutside(parent);
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
  EXPECT_TRUE(IsWindow(other));
  // Each heard WM_DESTROY while it still existed, parents first.
  EXPECT_EQ(Heard, (std::vector<std::string>{"2:2", "3:2"}));
  EXPECT_FALSE(DestroyWindow(child));
}

TEST_F(RecordingTest, PostedMessagesComeFirstThenTheScript) {
  Register("Test");
  const HWND window = Create("w");
  // The first argument is how many idle passes to wait before delivery. The NULL window is filled
  // in on delivery: the loop below expects this message to name the created window.
  recording::ScriptMessage(2, NULL, WM_KEYDOWN, 'A', 0);
  recording::ScriptMessage(0, window, WM_MOUSEMOVE, 0, 0);
  PostMessageA(window, WM_LBUTTONDOWN, 1, 2);
  PostMessageA(window, WM_RBUTTONDOWN, 3, 4);
  EXPECT_FALSE(PostMessageA(Handle(9), WM_KEYDOWN, 0, 0));
  MSG msg = {NULL, 0, 0, 0, 0, {0, 0}};
  // Peeking without removal leaves the message queued, so the first pass below gets it again.
  ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONDOWN));
  std::vector<UINT> got;
  for (int pass = 0; pass < 6; ++pass) {
    if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
      EXPECT_EQ(msg.hwnd, window);
      got.push_back(msg.message);
    } else {
      got.push_back(0);
    }
  }
  // Passes 0 and 1 take the posted messages, 2 and 3 are the idle wait, and 4 delivers the key.
  // The mouse move has no wait of its own but stays behind the key, in script order.
  EXPECT_EQ(got, (std::vector<UINT>{WM_LBUTTONDOWN, WM_RBUTTONDOWN, 0, 0,
                                    WM_KEYDOWN, WM_MOUSEMOVE}));
  EXPECT_EQ(recording::IdlePasses(), 2);
}

TEST_F(RecordingTest, QuitMessagesAndTheIdleBudget) {
  MSG msg = {NULL, 0, 0, 0, 0, {0, 0}};
  PostQuitMessage(7);
  ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.hwnd, static_cast<HWND>(NULL));
  EXPECT_EQ(msg.wParam, 7U);
  // After three empty peeks the next one yields WM_QUIT, which is what ends the loop below.
  recording::SetIdleBudget(3);
  int idle = 0;
  while (!PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    ++idle;
  }
  EXPECT_EQ(idle, 3);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_TRUE(recording::BudgetExhausted());
}

TEST_F(RecordingTest, DispatchReachesOnlyLiveWindows) {
  Register("Test");
  const HWND window = Create("w");
  MSG msg = {window, WM_KEYDOWN, 0, 0, 0, {0, 0}};
  DispatchMessageA(&msg);
  msg.hwnd = NULL;
  DispatchMessageA(&msg);
  EXPECT_FALSE(TranslateMessage(&msg));
  DestroyWindow(window);
  msg.hwnd = window;
  DispatchMessageA(&msg);
  // 256 is WM_KEYDOWN and 2 is WM_DESTROY. The dispatches to NULL and to the destroyed window add
  // nothing.
  EXPECT_EQ(Heard, (std::vector<std::string>{"1:256", "1:2"}));
}

// Alt+F4 reaches the default handling as a system key, which asks the
// window to close, which destroys it.
TEST_F(RecordingTest, DefaultHandlingClosesOnAltF4) {
  Register("Test");
  const HWND window = Create("w");
  // The key flags sit in the high word of lParam, hence the shift by 16.
  MSG msg = {window, WM_SYSKEYDOWN, VK_F4, KF_ALTDOWN << 16, 0, {0, 0}};
  DispatchMessageA(&msg);
  EXPECT_FALSE(IsWindow(window));
  // WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE and WM_DESTROY, each sent through Listener by the
  // default handling of the one before.
  EXPECT_EQ(Heard, (std::vector<std::string>{"1:260", "1:274", "1:16", "1:2"}));
  Heard.clear();
  const HWND other = Create("o");
  // Another system key, without the Alt flag, must leave its window open.
  MSG key = {other, WM_SYSKEYDOWN, VK_F10, 0, 0, {0, 0}};
  DispatchMessageA(&key);
  EXPECT_TRUE(IsWindow(other));
  EXPECT_EQ(DefWindowProcA(other, WM_KEYDOWN, 'A', 0), 0);
}

TEST_F(RecordingTest, ShellServices) {
  // Returns IDOK without waiting for anyone and keeps the text and caption for later reading.
  EXPECT_EQ(MessageBoxA(NULL, "Sorry, No Display Properties...", "About Ombrix",
                        MB_OK),
            IDOK);
  ASSERT_EQ(recording::MessageBoxes().size(), 1U);
  EXPECT_EQ(recording::MessageBoxes()[0].text,
            "Sorry, No Display Properties...");
  EXPECT_EQ(recording::MessageBoxes()[0].caption, "About Ombrix");
  EXPECT_NE(LoadIconA(NULL, IDI_APPLICATION), static_cast<HICON>(NULL));
  EXPECT_NE(LoadCursorA(NULL, IDC_ARROW), static_cast<HCURSOR>(NULL));
  EXPECT_NE(GetStockObject(BLACK_BRUSH), static_cast<HGDIOBJ>(NULL));
  EXPECT_NE(GetModuleHandleA(NULL), static_cast<HINSTANCE>(NULL));
  const HWND window = recording::AddForeignWindow(10, 10);
  // ShowWindow returns whether the window was visible before the call, not whether it succeeded.
  EXPECT_NE(ShowWindow(window, SW_HIDE), FALSE);
  EXPECT_FALSE(recording::IsShown(window));
  EXPECT_EQ(ShowWindow(window, SW_SHOWDEFAULT), FALSE);
  EXPECT_TRUE(recording::IsShown(window));
  EXPECT_EQ(recording::LogOf("MessageBoxA").front(),
            "MessageBoxA 0 \"Sorry, No Display Properties...\" \"About "
            "Ombrix\" 0x00000000");
}

} // namespace

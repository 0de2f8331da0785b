#include "saver.h"

#include <cstdio>
#include <string>
#include <vector>

#include "arguments.h"
#include "renderer.h"

HostState Host;

namespace {

const char *const SaverName = "Vorlantis";

// What mode selection decided about the rest of start-up.
enum class StartUp { Run, EndNormally, EndWithFailure };

// The session-wide guard a full-screen run or an open configure box holds.
const char *const GuardName = "Vorlantis.Run";

// Every running instance owns a top-level window with the saver's title
// until a preview re-parents it, so finding one means another run is on.
bool AnotherInstanceRuns() { return FindWindowA(NULL, SaverName) != NULL; }

// Starts that race can all miss each other's window, so a full-screen run
// and a configure box also take the guard, which only one of them gets.
bool GuardTakenByAnother() {
  const HANDLE guard = CreateMutexA(NULL, FALSE, GuardName);
  return guard != NULL && GetLastError() == ERROR_ALREADY_EXISTS;
}

// A preview takes no guard, yet yields to one held.
bool GuardHeldByAnother() {
  return OpenMutexA(SYNCHRONIZE, FALSE, GuardName) != NULL;
}

void RegisterSaverClass(HINSTANCE instance) {
  Host.SaverClass = {};
  Host.SaverClass.style = 0;
  Host.SaverClass.lpfnWndProc = WndProc;
  Host.SaverClass.cbClsExtra = 0;
  Host.SaverClass.cbWndExtra = 0;
  Host.SaverClass.hInstance = instance;
  Host.SaverClass.hIcon = LoadIconA(NULL, IDI_APPLICATION);
  Host.SaverClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
  Host.SaverClass.hbrBackground =
      static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  Host.SaverClass.lpszMenuName = NULL;
  Host.SaverClass.lpszClassName = SaverName;
  RegisterClassA(&Host.SaverClass);
}

void ReadScreenSize() {
  Host.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  Host.ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
}

// Hidden until the mode is known, so a preview's window never appears.
void CreateSaverWindow(HINSTANCE instance) {
  Host.SaverWindow =
      CreateWindowExA(0, SaverName, SaverName, WS_POPUP, 0, 0, Host.ScreenWidth,
                      Host.ScreenHeight, NULL, NULL, instance, NULL);
  Host.DrawingTarget = Host.SaverWindow;
}

// The saver window becomes a child of the preview window, so that it goes
// with that window and ends the run. A handle naming the saver's own window
// (a departed host's id handed on to us) is no preview window, and one that
// goes before the re-parenting takes hold was never held.
bool TakeHoldOf(HWND parent) {
  return parent != Host.SaverWindow && IsWindow(parent) &&
         SetParent(Host.SaverWindow, parent) != NULL;
}

// A preview draws straight into the window the caller hands over. Without a
// real window there is nothing to draw into, and going on would draw over
// the whole screen with no input able to stop it.
StartUp SetUpPreview(const std::string &handleArgument) {
  const std::int32_t value = ReadInteger(handleArgument);
  const HWND parent = HandleFromInteger(value);
  if (!TakeHoldOf(parent)) {
    std::fprintf(stderr, "vorlantis: preview window 0x%lx is not a window\n",
                 static_cast<unsigned long>(static_cast<DWORD>(value)));
    return StartUp::EndWithFailure;
  }
  Host.DrawingTarget = parent;
  return StartUp::Run;
}

// The saver has no settings; saying so is the whole configure mode.
StartUp ShowConfiguration() {
  MessageBoxA(NULL, "Sorry, No Display Properties...", "About Ombrix", MB_OK);
  return StartUp::EndNormally;
}

StartUp SelectMode() {
  const std::vector<std::string> arguments = SplitArguments(GetCommandLineA());
  Renderer.SaverMode = ModeFromArgument(ArgumentAt(arguments, 1));
  if (Renderer.SaverMode == "P") {
    if (GuardHeldByAnother()) {
      return StartUp::EndNormally;
    }
    return SetUpPreview(ArgumentAt(arguments, 2));
  }
  if (GuardTakenByAnother()) {
    return StartUp::EndNormally;
  }
  if (Renderer.SaverMode == "C") {
    return ShowConfiguration();
  }
  return StartUp::Run;
}

// Idle passes between a preview's looks at its window: one call to the
// window system in a thousand passes costs the loop nothing it shows. On a
// machine so busy that a thousand passes take long, a look comes as soon
// as a tenth of a second has gone by, which the clock, read every 64
// passes, tells.
constexpr std::int32_t WindowCheckPeriod = 1024;
constexpr std::int32_t ClockReadPeriod = 64;
constexpr std::uint64_t WindowCheckInterval = 100; // milliseconds

// A clock that went back (at midnight, or set by hand) counts as time gone
// by: one look too many costs nothing.
bool WindowCheckDue() {
  const std::uint64_t now = MillisecondsOfDay();
  return now < Host.LastWindowCheck ||
         now - Host.LastWindowCheck >= WindowCheckInterval;
}

// A preview window whose owner ends without destroying it (under Wine, a
// settings dialog that crashes or is killed) stops being a window without
// our child window ever hearing WM_DESTROY, so a preview looks now and then
// and ends once its window is gone.
void EndIfPreviewWindowGone() {
  if (Host.DrawingTarget == Host.SaverWindow) {
    return;
  }
  --Host.PassesToWindowCheck;
  if (Host.PassesToWindowCheck > 0 &&
      (Host.PassesToWindowCheck % ClockReadPeriod != 0 || !WindowCheckDue())) {
    return;
  }
  Host.PassesToWindowCheck = WindowCheckPeriod;
  Host.LastWindowCheck = MillisecondsOfDay();
  if (!IsWindow(Host.DrawingTarget)) {
    PostQuitMessage(0);
  }
}

// A full-screen run that is no longer the active window has lost the
// keyboard to another: going on would show a cover while the user types
// into something hidden. A preview's window belongs to its host, whose
// focus is its own affair.
bool LosesFullScreenRun(HWND window, WPARAM wParam) {
  return LOWORD(wParam) == WA_INACTIVE && window == Host.SaverWindow &&
         Host.DrawingTarget == Host.SaverWindow;
}

void StartRun(int showCommand) {
  ShowWindow(Host.DrawingTarget, showCommand);
  ShowCursor(FALSE);
  Host.MouseMovesLeft = 2;
  Host.PassesToWindowCheck = WindowCheckPeriod;
  Host.LastWindowCheck = MillisecondsOfDay();
  StartSaver(Host.DrawingTarget, Host.ScreenWidth, Host.ScreenHeight);
  Host.Message = {};
}

} // namespace

bool BeginSaver(HINSTANCE instance, int showCommand, int *status) {
  *status = 0;
  if (AnotherInstanceRuns()) {
    return false;
  }
  RegisterSaverClass(instance);
  ReadScreenSize();
  CreateSaverWindow(instance);
  // Without a window nothing could receive the input that ends a run.
  if (Host.SaverWindow == NULL) {
    std::fputs("vorlantis: cannot create the saver window\n", stderr);
    *status = 1;
    return false;
  }
  const StartUp startUp = SelectMode();
  if (startUp != StartUp::Run) {
    *status = startUp == StartUp::EndWithFailure ? 1 : 0;
    return false;
  }
  StartRun(showCommand);
  return true;
}

// Messages always come before drawing; every idle pass draws one point. The
// WM_QUIT that ends the loop is dispatched like any other message first.
bool RunPass() {
  if (PeekMessageA(&Host.Message, NULL, 0, 0, PM_REMOVE)) {
    TranslateMessage(&Host.Message);
    DispatchMessageA(&Host.Message);
  } else {
    PlotNextPoint();
    EndIfPreviewWindowGone();
  }
  return Host.Message.message == WM_QUIT;
}

void EndSaver() { StopSaver(); }

void QuitSaver(HWND window) { PostMessageA(window, WM_QUIT, 0, 0); }

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  switch (message) {
  case WM_DESTROY:
    PostQuitMessage(0);
    break;
  case WM_KEYDOWN:
  case WM_LBUTTONDOWN:
    QuitSaver(window);
    break;
  case WM_ACTIVATE:
    if (LosesFullScreenRun(window, wParam)) {
      QuitSaver(window);
    }
    break;
  case WM_MOUSEMOVE:
    if (Host.MouseMovesLeft > 0) {
      --Host.MouseMovesLeft;
    } else {
      QuitSaver(window);
    }
    break;
  default:
    break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The command line comes from GetCommandLineA on every platform, so the
// third parameter is not read.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  int status = 0;
  if (!BeginSaver(instance, showCommand, &status)) {
    return status;
  }
  while (!RunPass()) {
  }
  EndSaver();
  return 0;
}

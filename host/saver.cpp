#include "saver.h"

#include <cstdio>
#include <string>
#include <vector>

#include "arguments.h"
#include "renderer.h"

std::int32_t MouseMovesLeft = 0;
WNDCLASSA SaverClass = {};
HWND SaverWindow = NULL;
HWND DrawingTarget = NULL;
std::int32_t ScreenWidth = 0;
std::int32_t ScreenHeight = 0;

namespace {

const char *const SaverName = "Vorlantis";

MSG Message = {};

// What mode selection decided about the rest of start-up.
enum class StartUp { Run, EndNormally, EndWithFailure };

// Every running instance owns a top-level window with the saver's title
// until a preview re-parents it, so finding one means another run is on.
bool AnotherInstanceRuns() { return FindWindowA(NULL, SaverName) != NULL; }

void RegisterSaverClass(HINSTANCE instance) {
  SaverClass = {};
  SaverClass.style = 0;
  SaverClass.lpfnWndProc = WndProc;
  SaverClass.cbClsExtra = 0;
  SaverClass.cbWndExtra = 0;
  SaverClass.hInstance = instance;
  SaverClass.hIcon = LoadIconA(NULL, IDI_APPLICATION);
  SaverClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
  SaverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  SaverClass.lpszMenuName = NULL;
  SaverClass.lpszClassName = SaverName;
  RegisterClassA(&SaverClass);
}

void ReadScreenSize() {
  ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
}

// Hidden until the mode is known, so a preview's window never appears.
void CreateSaverWindow(HINSTANCE instance) {
  SaverWindow =
      CreateWindowExA(0, SaverName, SaverName, WS_POPUP, 0, 0, ScreenWidth,
                      ScreenHeight, NULL, NULL, instance, NULL);
  DrawingTarget = SaverWindow;
}

// The saver window becomes a child of the preview window, so that it goes
// with that window and ends the run. A handle naming the saver's own window
// (a departed host's id handed on to us) is no preview window, and one that
// goes before the re-parenting takes hold was never held.
bool TakeHoldOf(HWND parent) {
  return parent != SaverWindow && IsWindow(parent) &&
         SetParent(SaverWindow, parent) != NULL;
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
  DrawingTarget = parent;
  return StartUp::Run;
}

// The saver has no settings; saying so is the whole configure mode.
StartUp ShowConfiguration() {
  MessageBoxA(NULL, "Sorry, No Display Properties...", "About Ombrix", MB_OK);
  return StartUp::EndNormally;
}

StartUp SelectMode() {
  const std::vector<std::string> arguments = SplitArguments(GetCommandLineA());
  SaverMode = ModeFromArgument(ArgumentAt(arguments, 1));
  if (SaverMode == "P") {
    return SetUpPreview(ArgumentAt(arguments, 2));
  }
  if (SaverMode == "C") {
    return ShowConfiguration();
  }
  return StartUp::Run;
}

// Messages always come before drawing; every idle pass draws one point. The
// WM_QUIT that ends the loop is dispatched like any other message first.
void RunLoop() {
  Message = {};
  while (Message.message != WM_QUIT) {
    if (PeekMessageA(&Message, NULL, 0, 0, PM_REMOVE)) {
      TranslateMessage(&Message);
      DispatchMessageA(&Message);
    } else {
      PlotNextPoint();
    }
  }
}

void Run(int showCommand) {
  ShowWindow(DrawingTarget, showCommand);
  ShowCursor(FALSE);
  MouseMovesLeft = 2;
  StartSaver(DrawingTarget, ScreenWidth, ScreenHeight);
  RunLoop();
  StopSaver();
}

} // namespace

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
  case WM_MOUSEMOVE:
    if (MouseMovesLeft > 0) {
      --MouseMovesLeft;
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
  if (AnotherInstanceRuns()) {
    return 0;
  }
  RegisterSaverClass(instance);
  ReadScreenSize();
  CreateSaverWindow(instance);
  // Without a window nothing could receive the input that ends a run.
  if (SaverWindow == NULL) {
    std::fputs("vorlantis: cannot create the saver window\n", stderr);
    return 1;
  }
  const StartUp startUp = SelectMode();
  if (startUp != StartUp::Run) {
    return startUp == StartUp::EndWithFailure ? 1 : 0;
  }
  Run(showCommand);
  return 0;
}

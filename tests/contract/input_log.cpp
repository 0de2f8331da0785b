// A full-screen window like the saver's that writes down every message its
// procedure receives, one line each: the message, its wParam, and the bits
// of lParam the program reads (for keys, Alt held and key released). Built
// on the X11 driver and for Windows from this one source, so that the same
// X input can be sent to both and the two accounts compared. Alt+F4 ends it.
#include <cstdio>

#include "platform.h"

namespace {

const char *const LogName = "Vorlantis input log";

// Key messages: bit 29, Alt held; bit 31, the key goes up.
constexpr LPARAM KeyBitsRead = static_cast<LPARAM>(0xA0000000u);
constexpr UINT LastKeyMessage = 0x0107;

bool IsKeyMessage(UINT message) {
  return message >= WM_KEYDOWN && message <= LastKeyMessage;
}

LRESULT CALLBACK LogProc(HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  const unsigned long bits = static_cast<unsigned long>(
      IsKeyMessage(message) ? (lParam & KeyBitsRead) : 0);
  std::printf("0x%04X 0x%lX 0x%lX\n", message,
              static_cast<unsigned long>(wParam), bits);
  std::fflush(stdout);
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  WNDCLASSA logClass = {};
  logClass.lpfnWndProc = LogProc;
  logClass.hInstance = instance;
  logClass.lpszClassName = LogName;
  RegisterClassA(&logClass);
  HWND window = CreateWindowExA(
      0, LogName, LogName, WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
      GetSystemMetrics(SM_CYSCREEN), NULL, NULL, instance, NULL);
  if (window == NULL) {
    return 1;
  }
  std::printf("ShowWindow\n");
  std::fflush(stdout);
  ShowWindow(window, showCommand);
  MSG msg = {};
  while (msg.message != WM_QUIT) {
    if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return 0;
}

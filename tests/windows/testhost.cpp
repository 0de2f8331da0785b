// A small Win32 program the Wine tests use to look at the saver from inside
// Windows: it owns a window to preview into, and it reads and dismisses the
// configure message box. Every answer goes to standard output, one line each.
//
//   testhost host <seconds>    a 200x150 window; prints its handle, then after
//                              <seconds> the number of non-black pixels in it,
//                              and destroys it
//   testhost find <title>      the top-level window with that title: handle,
//                              visibility, rectangle; exit 1 if there is none
//   testhost box-text <title>  the texts of that window's child controls
//   testhost press-ok <title>  presses the OK button of that window
//   testhost metrics           the primary screen's size as this program
//                              sees it
//   testhost idle              waits until it is killed, keeping Wine's
//                              services up for the whole run
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int HostWidth = 200;
constexpr int HostHeight = 150;
constexpr UINT_PTR CountTimer = 1;
const char *const HostClass = "VorlantisTestHost";

// The handle as the display settings would hand it over: a decimal number.
unsigned long HandleNumber(HWND window) {
  return static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window));
}

void PrintLine(const std::string &line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// Non-black pixels in the window's client area as the screen shows it. The
// copy comes from the screen, not from the window's own device context:
// Wine keeps a process's drawing on its own windows in a private surface,
// so another process's drawing into this window is only on the screen.
long CountLitPixels(HWND window) {
  RECT client = {0, 0, 0, 0};
  GetClientRect(window, &client);
  POINT origin = {client.left, client.top};
  ClientToScreen(window, &origin);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;

  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height; // top-down rows
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC copy = CreateCompatibleDC(screen);
  HBITMAP bitmap =
      CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(copy, bitmap);
  BitBlt(copy, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
  GdiFlush();

  long lit = 0;
  const DWORD *pixel = static_cast<const DWORD *>(bits);
  for (long i = 0; pixel != nullptr && i < static_cast<long>(width) * height;
       ++i) {
    if ((pixel[i] & 0x00FFFFFF) != 0) {
      ++lit;
    }
  }
  SelectObject(copy, previous);
  DeleteObject(bitmap);
  DeleteDC(copy);
  ReleaseDC(nullptr, screen);
  return lit;
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam,
                          LPARAM lParam) {
  if (message == WM_TIMER && wParam == CountTimer) {
    KillTimer(window, CountTimer);
    PrintLine("pixels " + std::to_string(CountLitPixels(window)));
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateHostWindow() {
  WNDCLASSA hostClass = {};
  hostClass.lpfnWndProc = HostProc;
  hostClass.hInstance = GetModuleHandleA(nullptr);
  hostClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  hostClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  hostClass.lpszClassName = HostClass;
  RegisterClassA(&hostClass);
  // The window rectangle that gives a client area of exactly the host size.
  RECT frame = {0, 0, HostWidth, HostHeight};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  AdjustWindowRect(&frame, style, FALSE);
  return CreateWindowExA(0, HostClass, "Vorlantis test host",
                         style | WS_VISIBLE, 40, 40, frame.right - frame.left,
                         frame.bottom - frame.top, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

int RunHost(int seconds) {
  HWND window = CreateHostWindow();
  if (window == nullptr) {
    return 1;
  }
  UpdateWindow(window);
  PrintLine(std::to_string(HandleNumber(window)));
  SetTimer(window, CountTimer, static_cast<UINT>(seconds) * 1000u, nullptr);
  MSG message = {};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

int FindTopLevel(const char *title) {
  HWND window = FindWindowA(nullptr, title);
  if (window == nullptr) {
    return 1;
  }
  RECT frame = {0, 0, 0, 0};
  GetWindowRect(window, &frame);
  PrintLine(std::to_string(HandleNumber(window)) + " " +
            (IsWindowVisible(window) ? "visible" : "hidden") + " " +
            std::to_string(frame.left) + " " + std::to_string(frame.top) + " " +
            std::to_string(frame.right) + " " + std::to_string(frame.bottom));
  return 0;
}

BOOL CALLBACK PrintChildText(HWND child, LPARAM) {
  char text[512] = {};
  GetWindowTextA(child, text, static_cast<int>(sizeof text));
  if (text[0] != '\0') {
    PrintLine(text);
  }
  return TRUE;
}

int PrintBoxText(const char *title) {
  HWND box = FindWindowA(nullptr, title);
  if (box == nullptr) {
    return 1;
  }
  EnumChildWindows(box, PrintChildText, 0);
  return 0;
}

int PressOk(const char *title) {
  HWND box = FindWindowA(nullptr, title);
  if (box == nullptr) {
    return 1;
  }
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return 0;
}

int PrintMetrics() {
  PrintLine(std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " +
            std::to_string(GetSystemMetrics(SM_CYSCREEN)));
  return 0;
}

int WaitForever() {
  Sleep(INFINITE);
  return 0;
}

int Usage() {
  std::fputs("usage: testhost host <seconds> | find <title> | box-text <title>"
             " | press-ok <title> | metrics | idle\n",
             stderr);
  return 2;
}

} // namespace

int main(int argc, char **argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "host" && argc == 3) {
    return RunHost(std::atoi(argv[2]));
  }
  if (command == "find" && argc == 3) {
    return FindTopLevel(argv[2]);
  }
  if (command == "box-text" && argc == 3) {
    return PrintBoxText(argv[2]);
  }
  if (command == "press-ok" && argc == 3) {
    return PressOk(argv[2]);
  }
  if (command == "metrics" && argc == 2) {
    return PrintMetrics();
  }
  if (command == "idle" && argc == 2) {
    return WaitForever();
  }
  return Usage();
}

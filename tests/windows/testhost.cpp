// A small Win32 program the Wine tests use to look at the saver from inside
// Windows: it owns a window to preview into, and it reads and dismisses the
// configure message box. Every answer goes to standard output, one line each.
//
//   testhost host <seconds>    a 200x150 window; prints its handle, then after
//                              <seconds> the number of non-black pixels in it,
//                              and destroys it
//   testhost vanish <saver> <ms>
//                              a 200x150 preview area in a window; prints its
//                              handle, starts "<saver> /p" on it and destroys
//                              it <ms> after the start; then prints the
//                              saver's exit status and the milliseconds from
//                              the area going to the saver's end (or
//                              "running", and ends it), and whether a window
//                              titled "Vorlantis" is left
//   testhost orphan <saver> exit|kill
//                              a preview as above in a second test host
//                              process, which after three seconds ends
//                              without destroying its windows (exit) or is
//                              killed (kill); then prints as vanish does,
//                              the milliseconds counted from that process's
//                              end
//   testhost owner <ms>        that second process: the window, its
//                              handle, then after <ms> (0: never) an exit
//                              that destroys nothing
//   testhost find <title>      the top-level window with that title: handle,
//                              visibility, rectangle; exit 1 if there is none
//   testhost box-text <title>  the texts of that window's child controls
//   testhost press-ok <title>  presses the OK button of that window
//   testhost metrics           the primary screen's size as this program
//                              sees it
//   testhost idle              waits until it is killed, keeping Wine's
//                              services up for the whole run
//   testhost short-path <path> the short form of that path, as Windows
//                              reports it; exit 1 if it has none
//   testhost run-all <command line>
//                              runs the command and waits until it and every
//                              process it started have ended; prints the
//                              command's exit status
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

// Handles this thread's messages until the process has ended or the time is
// up; true if the process has ended.
bool PumpUntilEnded(HANDLE process, DWORD limit) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message = {};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
      return true;
    }
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= limit) {
      return false;
    }
    MsgWaitForMultipleObjects(1, &process, FALSE, limit - elapsed, QS_ALLINPUT);
  }
}

// The saver previewing into the window, with this program's standard error
// as its own so that the test sees what it says.
bool StartPreview(const std::string &saver, HWND window,
                  PROCESS_INFORMATION &started) {
  std::string commandLine =
      "\"" + saver + "\" /p " + std::to_string(HandleNumber(window));
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  return CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0,
                        nullptr, nullptr, &startup, &started) != FALSE;
}

// Long enough for any start under Wine: a saver still running then is stuck.
constexpr DWORD EndLimit = 20000;

// The preview area inside the host window, as the display settings have it:
// a child window, which goes at once when destroyed. A top-level window
// would not: Wine waits up to two seconds for a window manager to withdraw
// it first. Wine shows nothing another process draws into a child window,
// so the drawing itself is checked with the top-level host.
HWND CreatePreviewArea(HWND host) {
  return CreateWindowExA(0, HostClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0,
                         HostWidth, HostHeight, host, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Prints what became of a saver whose preview area went at `gone`, then
// whether a window titled "Vorlantis" is left.
void ReportEnd(PROCESS_INFORMATION &started, DWORD gone) {
  if (PumpUntilEnded(started.hProcess, EndLimit)) {
    DWORD status = 0;
    GetExitCodeProcess(started.hProcess, &status);
    PrintLine("status " + std::to_string(status) + " after " +
              std::to_string(GetTickCount() - gone));
  } else {
    PrintLine("running");
    TerminateProcess(started.hProcess, 2);
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  PrintLine(FindWindowA(nullptr, "Vorlantis") == nullptr ? "left none"
                                                         : "left window");
}

int RunVanishing(const std::string &saver, int milliseconds) {
  HWND host = CreateHostWindow();
  HWND window = host == nullptr ? nullptr : CreatePreviewArea(host);
  PROCESS_INFORMATION started = {};
  if (window == nullptr) {
    return 1;
  }
  PrintLine(std::to_string(HandleNumber(window)));
  if (!StartPreview(saver, window, started)) {
    return 1;
  }
  PumpUntilEnded(started.hProcess, static_cast<DWORD>(milliseconds));
  const DWORD gone = GetTickCount();
  DestroyWindow(window);
  ReportEnd(started, gone);
  return 0;
}

// The owner of a preview area that ends as a crashing program would: no
// window is destroyed, the process just goes.
int RunOwner(int milliseconds) {
  HWND host = CreateHostWindow();
  HWND window = host == nullptr ? nullptr : CreatePreviewArea(host);
  if (window == nullptr) {
    return 1;
  }
  PrintLine(std::to_string(HandleNumber(window)));
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message = {};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    const DWORD elapsed = GetTickCount() - start;
    if (milliseconds > 0 && elapsed >= static_cast<DWORD>(milliseconds)) {
      ExitProcess(0);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
}

// The owner as a process of its own, its standard output a pipe that
// brings its first line, the area's handle, back here.
bool StartOwner(const std::string &milliseconds, PROCESS_INFORMATION &owner,
                std::string &handle) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (!CreatePipe(&reading, &writing, &inherited, 0)) {
    return false;
  }
  SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
  std::string commandLine =
      "\"" + std::string(self) + "\" owner " + milliseconds;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writing;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  const bool started =
      CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0,
                     nullptr, nullptr, &startup, &owner) != FALSE;
  CloseHandle(writing);
  char letter = 0;
  DWORD read = 0;
  while (started && ReadFile(reading, &letter, 1, &read, nullptr) &&
         read == 1 && letter != '\n') {
    if (letter >= '0' && letter <= '9') {
      handle += letter;
    }
  }
  CloseHandle(reading);
  return started && !handle.empty();
}

int RunOrphan(const std::string &saver, const std::string &how) {
  // Long enough for the saver to take hold and draw under Wine.
  const DWORD before = 3000;
  const bool killed = how == "kill";
  PROCESS_INFORMATION owner = {};
  std::string handle;
  if ((!killed && how != "exit") ||
      !StartOwner(killed ? "0" : std::to_string(before), owner, handle)) {
    return 1;
  }
  PrintLine(handle);
  const HWND window =
      reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoul(handle)));
  PROCESS_INFORMATION started = {};
  if (!StartPreview(saver, window, started)) {
    TerminateProcess(owner.hProcess, 1);
    return 1;
  }
  if (killed) {
    PumpUntilEnded(owner.hProcess, before);
    TerminateProcess(owner.hProcess, 9);
  }
  PumpUntilEnded(owner.hProcess, EndLimit);
  const DWORD gone = GetTickCount();
  CloseHandle(owner.hThread);
  CloseHandle(owner.hProcess);
  if (WaitForSingleObject(started.hProcess, 0) == WAIT_OBJECT_0) {
    PrintLine("ended before its window went");
  }
  ReportEnd(started, gone);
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

int PrintShortPath(const char *path) {
  char shortPath[MAX_PATH] = {};
  const DWORD length = GetShortPathNameA(path, shortPath, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return 1;
  }
  PrintLine(shortPath);
  return 0;
}

// An uninstaller copies itself elsewhere, starts the copy and returns at
// once; the copy and whatever it starts stay in the job the command was
// started in, so the job's last process ending is the command's real end.
int RunAll(const char *commandLine) {
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  if (job == nullptr) {
    return 1;
  }
  std::string line = commandLine;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE,
                      CREATE_SUSPENDED, nullptr, nullptr, &startup, &process)) {
    return 1;
  }
  if (!AssignProcessToJobObject(job, process.hProcess)) {
    TerminateProcess(process.hProcess, 1);
    return 1;
  }
  ResumeThread(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  for (;;) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation,
                                   &accounting, sizeof accounting, nullptr)) {
      return 1;
    }
    if (accounting.ActiveProcesses == 0) {
      break;
    }
    Sleep(50);
  }
  PrintLine(std::to_string(status));
  return 0;
}

int Usage() {
  std::fputs("usage: testhost host <seconds> | find <title> | box-text <title>"
             " | press-ok <title> | metrics | idle | vanish <saver> <ms>"
             " | orphan <saver> exit|kill | owner <ms>"
             " | short-path <path> | run-all <command line>\n",
             stderr);
  return 2;
}

} // namespace

int main(int argc, char **argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "host" && argc == 3) {
    return RunHost(std::atoi(argv[2]));
  }
  if (command == "vanish" && argc == 4) {
    return RunVanishing(argv[2], std::atoi(argv[3]));
  }
  if (command == "orphan" && argc == 4) {
    return RunOrphan(argv[2], argv[3]);
  }
  if (command == "owner" && argc == 3) {
    return RunOwner(std::atoi(argv[2]));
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
  if (command == "short-path" && argc == 3) {
    return PrintShortPath(argv[2]);
  }
  if (command == "run-all" && argc == 3) {
    return RunAll(argv[2]);
  }
  return Usage();
}

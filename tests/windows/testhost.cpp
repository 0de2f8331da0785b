// A small Win32 program the Wine tests use to look at the saver from inside
// Windows: it owns a window to preview into, and it reads and dismisses the
// configure message box. Every answer goes to standard output, one line each.
//
//   testhost host <seconds>    a 200x150 window; prints its handle, then
//                              after <seconds> the number of non-black pixels
//                              in it, and destroys it
//   testhost preview-host <seconds>
//                              the same, but as soon as points show in it
//                              (after <seconds> at most)
//   testhost vanish <saver> <ms>
//                              a 200x150 preview area in a window; prints its
//                              handle, starts "<saver> /p" on it and destroys
//                              it <ms> after the start; then prints the
//                              saver's exit status and the milliseconds to
//                              its end (or "running", and ends it) from the
//                              later of the area going and the saver being
//                              able to act, and whether a window titled
//                              "Vorlantis" is left
//   testhost orphan <saver> exit|kill
//                              a preview as above in a second test host
//                              process, which a second after the saver took
//                              hold of its area ends without destroying its
//                              windows (exit) or is killed (kill); then
//                              prints as vanish does, the milliseconds
//                              counted from that process's end
//   testhost owner <ms>        that second process: the window, its
//                              handle, then <ms> after another program's
//                              window came into it (0: never) an exit that
//                              destroys nothing
//   testhost trivial           makes a hidden window and ends: the least a
//                              windowed program does, whose start the
//                              vanish test times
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
// How often the host looks for points in its window.
constexpr UINT CountPeriod = 100;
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

// The host window's deadline for points, as GetTickCount gives it, and
// whether points showing end the wait sooner.
DWORD CountDeadline = 0;
bool EndOnPoints = false;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam,
                          LPARAM lParam) {
  if (message == WM_TIMER && wParam == CountTimer) {
    const long lit = CountLitPixels(window);
    if ((lit == 0 || !EndOnPoints) &&
        static_cast<LONG>(GetTickCount() - CountDeadline) < 0) {
      return 0;
    }
    KillTimer(window, CountTimer);
    PrintLine("pixels " + std::to_string(lit));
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

int RunHost(int seconds, bool endOnPoints) {
  EndOnPoints = endOnPoints;
  HWND window = CreateHostWindow();
  if (window == nullptr) {
    return 1;
  }
  UpdateWindow(window);
  PrintLine(std::to_string(HandleNumber(window)));
  CountDeadline = GetTickCount() + static_cast<DWORD>(seconds) * 1000u;
  SetTimer(window, CountTimer,
           endOnPoints ? CountPeriod : static_cast<UINT>(seconds) * 1000u,
           nullptr);
  MSG message = {};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

// Handles this thread's messages until the process has ended, or the time
// is up, or a second process (if given) has ended while the first still
// runs; true if the first has ended. When both have by the time this thread
// wakes, the first counts as first.
bool PumpUntilEnded(HANDLE process, DWORD limit, HANDLE second = nullptr) {
  const HANDLE ends[2] = {process, second};
  const DWORD count = second == nullptr ? 1 : 2;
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
    if (elapsed >= limit || (second != nullptr &&
                             WaitForSingleObject(second, 0) == WAIT_OBJECT_0)) {
      return false;
    }
    MsgWaitForMultipleObjects(count, ends, FALSE, limit - elapsed, QS_ALLINPUT);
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

// How a saver's run ended: its exit status and when, or still running at
// the limit (then it is ended here).
struct Ending {
  bool ended = false;
  DWORD status = 0;
  DWORD at = 0;
};

Ending AwaitEnd(PROCESS_INFORMATION &started) {
  Ending ending;
  ending.ended = PumpUntilEnded(started.hProcess, EndLimit);
  ending.at = GetTickCount();
  if (ending.ended) {
    GetExitCodeProcess(started.hProcess, &ending.status);
  } else {
    TerminateProcess(started.hProcess, 2);
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return ending;
}

// The status line for an ending timed from `from` (0 for one before it),
// with `detail` after it; then whether a window titled "Vorlantis" is left.
void ReportEnd(const Ending &ending, DWORD from, const std::string &detail) {
  if (ending.ended) {
    const DWORD after =
        static_cast<LONG>(ending.at - from) > 0 ? ending.at - from : 0;
    PrintLine("status " + std::to_string(ending.status) + " after " +
              std::to_string(after) + detail);
  } else {
    PrintLine("running");
  }
  PrintLine(FindWindowA(nullptr, "Vorlantis") == nullptr ? "left none"
                                                         : "left window");
}

// How long this machine takes right now to start a Windows program that
// makes a window and ends, and to see it end; 0 if it cannot be started.
DWORD TrivialStartTime() {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string commandLine = "\"" + std::string(self) + "\" trivial";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  const DWORD start = GetTickCount();
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    return 0;
  }
  PumpUntilEnded(process.hProcess, EndLimit);
  const DWORD took = GetTickCount() - start;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return took;
}

// An area gone before the saver could run at all says nothing of the saver.
// A saver that never held its area (status 1) is timed from the later of
// the area going and the saver's start plus what starting a trivial
// windowed program took just before and just after, which on a busy
// machine can be longer than the bound itself; one that held it was
// running by then, and is timed from the area going.
int RunVanishing(const std::string &saver, int milliseconds) {
  HWND host = CreateHostWindow();
  HWND window = host == nullptr ? nullptr : CreatePreviewArea(host);
  PROCESS_INFORMATION started = {};
  if (window == nullptr) {
    return 1;
  }
  PrintLine(std::to_string(HandleNumber(window)));
  const DWORD startCostBefore = TrivialStartTime();
  const DWORD start = GetTickCount();
  if (!StartPreview(saver, window, started)) {
    return 1;
  }
  PumpUntilEnded(started.hProcess, static_cast<DWORD>(milliseconds));
  const DWORD gone = GetTickCount();
  DestroyWindow(window);
  const Ending ending = AwaitEnd(started);
  const DWORD startCostAfter = TrivialStartTime();
  const DWORD startCost =
      startCostAfter > startCostBefore ? startCostAfter : startCostBefore;
  const DWORD couldAct = start + startCost;
  const bool neverHeld = ending.ended && ending.status == 1;
  const DWORD from =
      neverHeld && static_cast<LONG>(couldAct - gone) > 0 ? couldAct : gone;
  ReportEnd(
      ending, from,
      " (" + std::to_string(ending.at - gone) +
          " ms after the area went; a windowed program starts and ends in " +
          std::to_string(startCost) + " ms)");
  return 0;
}

// The saver has taken hold of a preview area once its window is the
// area's child.
bool SaverHolds(HWND area) {
  return FindWindowExA(area, nullptr, nullptr, nullptr) != nullptr;
}

// Handles this thread's messages until the saver holds the area, the
// saver's process has ended or the time is up; true if it holds the area.
bool PumpUntilHeld(HWND area, HANDLE saver, DWORD limit) {
  const DWORD start = GetTickCount();
  while (!SaverHolds(area)) {
    if (GetTickCount() - start >= limit ||
        WaitForSingleObject(saver, 0) == WAIT_OBJECT_0) {
      return false;
    }
    PumpUntilEnded(saver, 20);
  }
  return true;
}

// The owner of a preview area that ends as a crashing program would: no
// window is destroyed, the process just goes. It goes a while after the
// saver took hold, however long the saver took to start.
int RunOwner(int milliseconds) {
  HWND host = CreateHostWindow();
  HWND window = host == nullptr ? nullptr : CreatePreviewArea(host);
  if (window == nullptr) {
    return 1;
  }
  PrintLine(std::to_string(HandleNumber(window)));
  DWORD heldSince = 0;
  bool held = false;
  for (;;) {
    MSG message = {};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (!held && SaverHolds(window)) {
      held = true;
      heldSince = GetTickCount();
    }
    if (held && milliseconds > 0 &&
        GetTickCount() - heldSince >= static_cast<DWORD>(milliseconds)) {
      ExitProcess(0);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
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
  // How long the saver draws after taking hold, before its area's owner goes.
  const DWORD before = 1000;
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
  if (!PumpUntilHeld(window, started.hProcess, EndLimit)) {
    PrintLine("never held its window");
    TerminateProcess(owner.hProcess, 1);
  } else if (killed &&
             !PumpUntilEnded(owner.hProcess, before, started.hProcess) &&
             WaitForSingleObject(started.hProcess, 0) != WAIT_OBJECT_0) {
    TerminateProcess(owner.hProcess, 9);
  }
  // The saver may end a moment after the owner's windows went, before this
  // thread wakes to see the owner's end: the owner counts as first then.
  const bool ownerEnded =
      PumpUntilEnded(owner.hProcess, EndLimit, started.hProcess);
  const DWORD gone = GetTickCount();
  if (!ownerEnded) {
    PrintLine("ended before its window went");
    TerminateProcess(owner.hProcess, 1);
  }
  CloseHandle(owner.hThread);
  CloseHandle(owner.hProcess);
  ReportEnd(AwaitEnd(started), gone, "");
  return 0;
}

int RunTrivial() {
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window != nullptr) {
    DestroyWindow(window);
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
  std::fputs("usage: testhost host <seconds> | preview-host <seconds> | find "
             "<title> | box-text <title>"
             " | press-ok <title> | metrics | idle | vanish <saver> <ms>"
             " | orphan <saver> exit|kill | owner <ms> | trivial"
             " | short-path <path> | run-all <command line>\n",
             stderr);
  return 2;
}

} // namespace

int main(int argc, char **argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if ((command == "host" || command == "preview-host") && argc == 3) {
    return RunHost(std::atoi(argv[2]), command == "preview-host");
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
  if (command == "trivial" && argc == 2) {
    return RunTrivial();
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

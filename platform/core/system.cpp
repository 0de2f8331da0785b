// The rest of the subset, written once: binding the driver, the call log,
// screen metrics, the message box, the command line, the clock and the
// module handle.
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "state.h"

namespace core {

PerCallState PerCall;
CoreState Core;

namespace {

// A blank (anything up to the space) would split the argument, and an empty
// one would vanish, so both are quoted. Quotes inside are dropped: the
// splitter would drop them anyway.
bool NeedsQuotes(const std::string &argument) {
  if (argument.empty()) {
    return true;
  }
  for (const char c : argument) {
    if (static_cast<unsigned char>(c) <= ' ') {
      return true;
    }
  }
  return false;
}

std::string QuotedArgument(const char *argument) {
  std::string text;
  for (const char *c = argument; *c != '\0'; ++c) {
    if (*c != '"') {
      text.push_back(*c);
    }
  }
  return NeedsQuotes(text) ? "\"" + text + "\"" : text;
}

void ReadRealClock(SYSTEMTIME *time) {
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  tm parts = {};
  gmtime_r(&now.tv_sec, &parts);
  time->wYear = static_cast<WORD>(parts.tm_year + 1900);
  time->wMonth = static_cast<WORD>(parts.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  time->wDay = static_cast<WORD>(parts.tm_mday);
  time->wHour = static_cast<WORD>(parts.tm_hour);
  time->wMinute = static_cast<WORD>(parts.tm_min);
  time->wSecond = static_cast<WORD>(parts.tm_sec);
  time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

// A driver that left an entry out would crash the first time the core
// needed it, maybe long after start-up; it is refused at once instead.
void RequireEveryEntry(const Driver &driver) {
  const void *const entries[] = {
      reinterpret_cast<const void *>(driver.Open),
      reinterpret_cast<const void *>(driver.ScreenSize),
      reinterpret_cast<const void *>(driver.MonitorOf),
      reinterpret_cast<const void *>(driver.CreateWindow),
      reinterpret_cast<const void *>(driver.DestroyWindow),
      reinterpret_cast<const void *>(driver.WindowExists),
      reinterpret_cast<const void *>(driver.ShowWindow),
      reinterpret_cast<const void *>(driver.SetParent),
      reinterpret_cast<const void *>(driver.FindWindow),
      reinterpret_cast<const void *>(driver.ClientSize),
      reinterpret_cast<const void *>(driver.PumpEvents),
      reinterpret_cast<const void *>(driver.ShowPointer),
      reinterpret_cast<const void *>(driver.GetDC),
      reinterpret_cast<const void *>(driver.ReleaseDC),
      reinterpret_cast<const void *>(driver.SetPixel),
      reinterpret_cast<const void *>(driver.FillRect),
      reinterpret_cast<const void *>(driver.MessageBox),
      reinterpret_cast<const void *>(driver.ClaimGuard),
      reinterpret_cast<const void *>(driver.GuardHeld),
  };
  static_assert(sizeof entries / sizeof entries[0] ==
                    (sizeof(Driver) - sizeof(const char *)) / sizeof(void *),
                "every entry of the driver record is checked");
  for (const void *entry : entries) {
    if (entry == nullptr) {
      std::fprintf(stderr, "vorlantis: the %s driver lacks an entry\n",
                   driver.name != nullptr ? driver.name : "unnamed");
      std::abort();
    }
  }
}

} // namespace

// The command line belongs to the process, not to a driver, and stays.
void BindAndReset(const Driver &driver) {
  Bind(driver);
  std::string commandLine = Core.commandLine;
  Core = CoreState();
  Core.commandLine = commandLine;
}

void Bind(const Driver &driver) {
  RequireEveryEntry(driver);
  PerCall.driver = &driver;
  PerCall.setPixel = driver.SetPixel;
}

const Driver *CurrentDriver() { return PerCall.driver; }

void SetArguments(int argc, char **argv) {
  Core.commandLine.clear();
  for (int i = 0; i < argc; ++i) {
    if (i > 0) {
      Core.commandLine.push_back(' ');
    }
    Core.commandLine += QuotedArgument(argv[i] != nullptr ? argv[i] : "");
  }
}

void SetCommandLine(const std::string &commandLine) {
  Core.commandLine = commandLine;
}

void SetCallLog(CallLog write, bool drawing) {
  PerCall.log = write;
  PerCall.logDrawing = write != nullptr && drawing;
}

void SetClock(Clock clock) { PerCall.clock = clock; }

SYSTEMTIME SeedTime(std::uint32_t ms) {
  SYSTEMTIME time = {};
  time.wYear = 2024;
  time.wMonth = 1;
  time.wDayOfWeek = 1;
  time.wDay = 1;
  time.wHour = static_cast<WORD>(ms / 3600000);
  time.wMinute = static_cast<WORD>(ms / 60000 % 60);
  time.wSecond = static_cast<WORD>(ms / 1000 % 60);
  time.wMilliseconds = static_cast<WORD>(ms % 1000);
  return time;
}

void Log(const char *format, ...) {
  if (PerCall.log == nullptr) {
    return;
  }
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  PerCall.log(line);
}

std::string LogText(const char *text) {
  if (text == nullptr) {
    return "NULL";
  }
  return "\"" + std::string(text) + "\"";
}

std::string LogResourceName(const char *name) {
  const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(name);
  if (value < 0x10000) {
    return "#" + std::to_string(value);
  }
  return LogText(name);
}

} // namespace core

using namespace core;

int WINAPI GetSystemMetrics(int index) {
  Log("GetSystemMetrics %d", index);
  if (index != SM_CXSCREEN && index != SM_CYSCREEN) {
    return 0;
  }
  int width = 0;
  int height = 0;
  BoundDriver().ScreenSize(&width, &height);
  return index == SM_CXSCREEN ? width : height;
}

namespace {

bool SameRect(const RECT &a, const RECT &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right &&
         a.bottom == b.bottom;
}

// A monitor is its rectangle; the same one always has the same handle.
HMONITOR HandleOfMonitor(const RECT &rect) {
  std::size_t index = 0;
  while (index < Core.monitors.size() &&
         !SameRect(Core.monitors[index], rect)) {
    ++index;
  }
  if (index == Core.monitors.size()) {
    Core.monitors.push_back(rect);
  }
  return reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(index + 1));
}

} // namespace

HMONITOR WINAPI MonitorFromWindow(HWND window, DWORD flags) {
  Log("MonitorFromWindow %lu 0x%08lX", Number(window),
      static_cast<unsigned long>(flags));
  RECT rect = {};
  if (window == NULL ||
      !BoundDriver().MonitorOf(NativeWindowOf(window), &rect)) {
    return NULL;
  }
  return HandleOfMonitor(rect);
}

BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
  Log("GetMonitorInfoA %lu", Number(monitor));
  const std::uintptr_t index = reinterpret_cast<std::uintptr_t>(monitor);
  if (info == nullptr || info->cbSize < sizeof(MONITORINFO) || index == 0 ||
      index > Core.monitors.size()) {
    return FALSE;
  }
  const RECT &rect = Core.monitors[index - 1];
  info->rcMonitor = rect;
  info->rcWork = rect;
  info->dwFlags = rect.left == 0 && rect.top == 0 ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
  Log("MessageBoxA %lu %s %s 0x%08X", Number(owner), LogText(text).c_str(),
      LogText(caption).c_str(), flags);
  return BoundDriver().MessageBox(NativeWindowOf(owner),
                                  text != nullptr ? text : "",
                                  caption != nullptr ? caption : "", flags);
}

void WINAPI GetSystemTime(LPSYSTEMTIME time) {
  Log("GetSystemTime");
  (PerCall.clock != nullptr ? PerCall.clock : ReadRealClock)(time);
}

LPSTR WINAPI GetCommandLineA(void) {
  Log("GetCommandLineA");
  if (Core.commandLine.empty()) {
    static char empty[] = "";
    return empty;
  }
  return &Core.commandLine[0];
}

namespace {

// Every guard is this one handle: the program never waits on it or closes
// it, and it is held until the process ends.
HANDLE GuardHandle() {
  return reinterpret_cast<HANDLE>(std::uintptr_t{0x30000});
}

} // namespace

// A named mutex that only ever marks a session: taken atomically by the
// driver, and an existing one reported as Win32 reports it.
HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR name) {
  Log("CreateMutexA %s", LogText(name).c_str());
  if (name == nullptr) {
    Core.lastError = ERROR_SUCCESS;
    return GuardHandle();
  }
  const bool claimed = BoundDriver().ClaimGuard(name);
  Core.lastError = claimed ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS;
  return GuardHandle();
}

HANDLE WINAPI OpenMutexA(DWORD, BOOL, LPCSTR name) {
  Log("OpenMutexA %s", LogText(name).c_str());
  if (name == nullptr || !BoundDriver().GuardHeld(name)) {
    Core.lastError = ERROR_FILE_NOT_FOUND;
    return NULL;
  }
  Core.lastError = ERROR_SUCCESS;
  return GuardHandle();
}

DWORD WINAPI GetLastError(void) {
  Log("GetLastError");
  return Core.lastError;
}

// Where a 32-bit Windows program's image usually sits; only its being
// non-null and the same every time matters.
HINSTANCE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  Log("GetModuleHandleA %s", LogText(moduleName).c_str());
  return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x400000});
}

// The recording backend: every platform call the program makes is carried
// out on an in-memory model of windows, device contexts and a message queue,
// and written down as one log line.
#include "recording.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>

namespace {

struct Window {
  bool alive = false;
  bool shown = false;
  bool destroying = false;
  std::size_t parent = 0; // 0: top level
  std::string className;
  std::string title;
  WNDPROC procedure = nullptr;
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
};

struct WindowClass {
  std::string name;
  WNDPROC procedure = nullptr;
};

struct DeviceContext {
  std::size_t window = 0; // 0: the whole screen
  bool released = false;
};

struct ScriptedMessage {
  int afterIdle = 0;
  HWND window = NULL;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

void SizeFramebuffer(Window &window, int width, int height) {
  window.width = width < 0 ? 0 : width;
  window.height = height < 0 ? 0 : height;
  window.pixels.assign(static_cast<std::size_t>(window.width) *
                           static_cast<std::size_t>(window.height),
                       0);
}

constexpr std::int64_t DefaultIdleBudget = 10000000;

struct World {
  // Slot 0 of windows stands for the screen; windows are numbered from 1.
  std::vector<Window> windows = std::vector<Window>(1);
  std::vector<WindowClass> classes;
  // Slot 0 is unused so that a device context is never NULL.
  std::vector<DeviceContext> contexts = std::vector<DeviceContext>(1);
  std::deque<MSG> posted;
  std::deque<ScriptedMessage> script;
  std::vector<std::string> log;
  std::vector<recording::ShownMessageBox> messageBoxes;
  std::string commandLine;
  std::vector<char> commandLineBuffer = std::vector<char>(1, '\0');
  std::uint32_t timeOfDay = 0;
  std::size_t lastCreated = 0;
  std::int64_t idlePasses = 0;
  std::int64_t idleSinceScripted = 0;
  std::int64_t idleWithoutScript = 0;
  std::int64_t idleBudget = DefaultIdleBudget;
  bool budgetExhausted = false;
  bool createFails = false;
  bool logging = true;
  int cursorCount = 0;
  recording::Sink sink = nullptr;
  void *sinkContext = nullptr;
};

World FreshWorld() {
  World world;
  SizeFramebuffer(world.windows[0], 640, 480);
  return world;
}

World TheWorld = FreshWorld();

// SetPixel reads this before anything else, so that with drawing off a
// call costs one well-predicted branch.
bool Drawing = true;

bool Recording() { return TheWorld.logging || TheWorld.sink != nullptr; }

void Record(const char *format, ...) {
  if (!Recording()) {
    return;
  }
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  const std::string text(line);
  if (TheWorld.sink != nullptr) {
    TheWorld.sink(text, TheWorld.sinkContext);
  }
  if (TheWorld.logging) {
    TheWorld.log.push_back(text);
  }
}

// Strings in the log are quoted so that titles with spaces stay one field.
std::string Quoted(LPCSTR text) {
  if (text == nullptr) {
    return "NULL";
  }
  return "\"" + std::string(text) + "\"";
}

// Resource names may be small integers in disguise (MAKEINTRESOURCEA).
std::string ResourceName(LPCSTR name) {
  const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(name);
  if (value < 0x10000) {
    return "#" + std::to_string(value);
  }
  return Quoted(name);
}

unsigned long Number(const void *handle) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle));
}

template <typename Handle> Handle HandleOf(std::size_t index) {
  return reinterpret_cast<Handle>(static_cast<std::uintptr_t>(index));
}

// Index of a live window, or 0 when the handle names none.
std::size_t LiveIndex(HWND window) {
  const std::uintptr_t index = reinterpret_cast<std::uintptr_t>(window);
  if (index == 0 || index >= TheWorld.windows.size()) {
    return 0;
  }
  return TheWorld.windows[index].alive ? index : 0;
}

Window *LiveWindow(HWND window) {
  const std::size_t index = LiveIndex(window);
  return index == 0 ? nullptr : &TheWorld.windows[index];
}

Window &Screen() { return TheWorld.windows[0]; }

std::size_t AddWindow(int width, int height, std::size_t parent,
                      const std::string &className, const std::string &title,
                      WNDPROC procedure, bool shown) {
  Window window;
  window.alive = true;
  window.shown = shown;
  window.parent = parent;
  window.className = className;
  window.title = title;
  window.procedure = procedure;
  SizeFramebuffer(window, width, height);
  TheWorld.windows.push_back(window);
  return TheWorld.windows.size() - 1;
}

// The framebuffer a device context draws into, or nullptr when the context
// is unknown, released, or its window is gone.
Window *Target(HDC dc) {
  const std::uintptr_t index = reinterpret_cast<std::uintptr_t>(dc);
  if (index == 0 || index >= TheWorld.contexts.size()) {
    return nullptr;
  }
  const DeviceContext &context = TheWorld.contexts[index];
  if (context.released) {
    return nullptr;
  }
  if (context.window == 0) {
    return &Screen();
  }
  Window &window = TheWorld.windows[context.window];
  return window.alive ? &window : nullptr;
}

WindowClass *FindClass(LPCSTR name) {
  if (name == nullptr) {
    return nullptr;
  }
  for (WindowClass &windowClass : TheWorld.classes) {
    if (windowClass.name == name) {
      return &windowClass;
    }
  }
  return nullptr;
}

bool IsDescendant(std::size_t candidate, std::size_t ancestor) {
  for (std::size_t index = candidate; index != 0;
       index = TheWorld.windows[index].parent) {
    if (index == ancestor) {
      return true;
    }
  }
  return false;
}

// The window first, then its descendants, parents before their children.
void CollectFamily(std::size_t index, std::vector<std::size_t> &family) {
  family.push_back(index);
  for (std::size_t child = 1; child < TheWorld.windows.size(); ++child) {
    if (TheWorld.windows[child].alive &&
        TheWorld.windows[child].parent == index) {
      CollectFamily(child, family);
    }
  }
}

LRESULT Send(std::size_t index, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = TheWorld.windows[index].procedure;
  if (procedure == nullptr) {
    return 0;
  }
  return procedure(HandleOf<HWND>(index), message, wParam, lParam);
}

// Windows still exist while they hear WM_DESTROY; they die together after.
BOOL Destroy(std::size_t index) {
  if (index == 0 || TheWorld.windows[index].destroying) {
    return FALSE;
  }
  std::vector<std::size_t> family;
  CollectFamily(index, family);
  for (std::size_t member : family) {
    TheWorld.windows[member].destroying = true;
  }
  for (std::size_t member : family) {
    if (TheWorld.windows[member].alive) {
      Send(member, WM_DESTROY, 0, 0);
    }
  }
  for (std::size_t member : family) {
    TheWorld.windows[member].alive = false;
    TheWorld.windows[member].shown = false;
    TheWorld.windows[member].destroying = false;
  }
  return TRUE;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg = {window, message, wParam, lParam, 0, {0, 0}};
  return msg;
}

bool Matches(const MSG &msg, HWND window, UINT filterMin, UINT filterMax) {
  if (window != NULL && msg.hwnd != window) {
    return false;
  }
  if (filterMin == 0 && filterMax == 0) {
    return true;
  }
  return msg.message >= filterMin && msg.message <= filterMax;
}

bool TakePosted(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                bool remove) {
  for (auto it = TheWorld.posted.begin(); it != TheWorld.posted.end(); ++it) {
    if (Matches(*it, window, filterMin, filterMax)) {
      *msg = *it;
      if (remove) {
        TheWorld.posted.erase(it);
      }
      return true;
    }
  }
  return false;
}

bool TakeScripted(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                  bool remove) {
  if (TheWorld.script.empty()) {
    return false;
  }
  const ScriptedMessage &next = TheWorld.script.front();
  if (TheWorld.idleSinceScripted < next.afterIdle) {
    return false;
  }
  HWND target = next.window;
  if (target == NULL) {
    target = HandleOf<HWND>(TheWorld.lastCreated);
  }
  const MSG candidate =
      MakeMessage(target, next.message, next.wParam, next.lParam);
  if (!Matches(candidate, window, filterMin, filterMax)) {
    return false;
  }
  *msg = candidate;
  if (remove) {
    TheWorld.script.pop_front();
    TheWorld.idleSinceScripted = 0;
  }
  return true;
}

// Nothing to hand out: count the pass, and end runaway loops once the
// script is used up and the budget is spent.
bool IdlePass(LPMSG msg) {
  if (TheWorld.script.empty() &&
      TheWorld.idleWithoutScript >= TheWorld.idleBudget) {
    TheWorld.budgetExhausted = true;
    *msg = MakeMessage(NULL, WM_QUIT, 0, 0);
    return true;
  }
  ++TheWorld.idlePasses;
  ++TheWorld.idleSinceScripted;
  if (TheWorld.script.empty()) {
    ++TheWorld.idleWithoutScript;
  }
  return false;
}

void Fill(Window &target, int x, int y, int width, int height, COLORREF color) {
  if (width < 0) {
    x += width;
    width = -width;
  }
  if (height < 0) {
    y += height;
    height = -height;
  }
  const std::int64_t left = x < 0 ? 0 : x;
  const std::int64_t top = y < 0 ? 0 : y;
  const std::int64_t right = std::min<std::int64_t>(
      static_cast<std::int64_t>(x) + width, target.width);
  const std::int64_t bottom = std::min<std::int64_t>(
      static_cast<std::int64_t>(y) + height, target.height);
  for (std::int64_t row = top; row < bottom; ++row) {
    for (std::int64_t column = left; column < right; ++column) {
      target.pixels[static_cast<std::size_t>(row * target.width + column)] =
          color;
    }
  }
}

const Window *Framebuffer(HWND window) {
  if (window == NULL) {
    return &Screen();
  }
  const std::uintptr_t index = reinterpret_cast<std::uintptr_t>(window);
  if (index >= TheWorld.windows.size()) {
    return nullptr;
  }
  return &TheWorld.windows[index];
}

} // namespace

namespace recording {

void Reset() {
  TheWorld = FreshWorld();
  Drawing = true;
}

void SetTimeOfDay(std::uint32_t millisecondsSinceMidnight) {
  TheWorld.timeOfDay = millisecondsSinceMidnight;
}

void SetScreenSize(int width, int height) {
  SizeFramebuffer(Screen(), width, height);
}

void SetCommandLine(const std::string &commandLine) {
  TheWorld.commandLine = commandLine;
  TheWorld.commandLineBuffer.assign(commandLine.begin(), commandLine.end());
  TheWorld.commandLineBuffer.push_back('\0');
}

HWND AddForeignWindow(int width, int height, const std::string &title) {
  return HandleOf<HWND>(
      AddWindow(width, height, 0, "Foreign", title, nullptr, true));
}

void SetClientSize(HWND window, int width, int height) {
  Window *target = LiveWindow(window);
  if (target != nullptr) {
    SizeFramebuffer(*target, width, height);
  }
}

void DestroyFromOutside(HWND window) { Destroy(LiveIndex(window)); }

void SetCreateWindowFails(bool fails) { TheWorld.createFails = fails; }

void SetDrawing(bool enabled) { Drawing = enabled; }

void SetLogging(bool enabled) { TheWorld.logging = enabled; }

void SetSink(Sink sink, void *context) {
  TheWorld.sink = sink;
  TheWorld.sinkContext = context;
}

const std::vector<std::string> &Log() { return TheWorld.log; }

std::vector<std::string> LogOf(const std::string &name) {
  std::vector<std::string> lines;
  for (const std::string &line : TheWorld.log) {
    if (line.compare(0, line.find(' '), name) == 0) {
      lines.push_back(line);
    }
  }
  return lines;
}

COLORREF Pixel(HWND window, int x, int y) {
  const Window *target = Framebuffer(window);
  if (target == nullptr || x < 0 || y < 0 || x >= target->width ||
      y >= target->height) {
    return 0;
  }
  return target->pixels[static_cast<std::size_t>(y) *
                            static_cast<std::size_t>(target->width) +
                        static_cast<std::size_t>(x)];
}

std::int64_t LitPixels(HWND window) {
  const Window *target = Framebuffer(window);
  std::int64_t lit = 0;
  if (target != nullptr) {
    for (COLORREF pixel : target->pixels) {
      lit += pixel != 0 ? 1 : 0;
    }
  }
  return lit;
}

int FramebufferWidth(HWND window) {
  const Window *target = Framebuffer(window);
  return target == nullptr ? 0 : target->width;
}

int FramebufferHeight(HWND window) {
  const Window *target = Framebuffer(window);
  return target == nullptr ? 0 : target->height;
}

void ScriptMessage(int afterIdle, HWND window, UINT message, WPARAM wParam,
                   LPARAM lParam) {
  TheWorld.script.push_back({afterIdle, window, message, wParam, lParam});
}

std::int64_t IdlePasses() { return TheWorld.idlePasses; }

void SetIdleBudget(std::int64_t idlePasses) {
  TheWorld.idleBudget = idlePasses;
}

bool BudgetExhausted() { return TheWorld.budgetExhausted; }

bool CursorShown() { return TheWorld.cursorCount >= 0; }

const std::vector<ShownMessageBox> &MessageBoxes() {
  return TheWorld.messageBoxes;
}

HWND ParentOf(HWND window) {
  const Window *target = LiveWindow(window);
  return target == nullptr ? NULL : HandleOf<HWND>(target->parent);
}

bool IsShown(HWND window) {
  const Window *target = LiveWindow(window);
  return target != nullptr && target->shown;
}

std::string TitleOf(HWND window) {
  const Window *target = LiveWindow(window);
  return target == nullptr ? std::string() : target->title;
}

} // namespace recording

// ---- USER: classes and windows ----

ATOM WINAPI RegisterClassA(const WNDCLASSA *wndClass) {
  Record("RegisterClassA %s", wndClass == nullptr
                                  ? "NULL"
                                  : Quoted(wndClass->lpszClassName).c_str());
  if (wndClass == nullptr || wndClass->lpszClassName == nullptr ||
      FindClass(wndClass->lpszClassName) != nullptr) {
    return 0;
  }
  TheWorld.classes.push_back({wndClass->lpszClassName, wndClass->lpfnWndProc});
  return static_cast<ATOM>(0xC000 + TheWorld.classes.size() - 1);
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title,
                            DWORD style, int x, int y, int width, int height,
                            HWND parent, HMENU, HINSTANCE, LPVOID) {
  Record("CreateWindowExA 0x%08lX %s %s 0x%08lX %d %d %d %d %lu",
         static_cast<unsigned long>(exStyle), Quoted(className).c_str(),
         Quoted(title).c_str(), static_cast<unsigned long>(style), x, y, width,
         height, Number(parent));
  const WindowClass *windowClass = FindClass(className);
  const std::size_t parentIndex = LiveIndex(parent);
  if (TheWorld.createFails || windowClass == nullptr ||
      (parent != NULL && parentIndex == 0)) {
    return NULL;
  }
  const bool visible = (style & static_cast<DWORD>(WS_VISIBLE)) != 0;
  TheWorld.lastCreated =
      AddWindow(width, height, parentIndex, windowClass->name,
                title == nullptr ? "" : title, windowClass->procedure, visible);
  return HandleOf<HWND>(TheWorld.lastCreated);
}

BOOL WINAPI DestroyWindow(HWND window) {
  Record("DestroyWindow %lu", Number(window));
  return Destroy(LiveIndex(window));
}

BOOL WINAPI IsWindow(HWND window) {
  Record("IsWindow %lu", Number(window));
  return LiveIndex(window) != 0 ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
  Record("ShowWindow %lu %d", Number(window), showCommand);
  Window *target = LiveWindow(window);
  if (target == nullptr) {
    return FALSE;
  }
  const bool wasShown = target->shown;
  target->shown = showCommand != SW_HIDE;
  return wasShown ? TRUE : FALSE;
}

int WINAPI ShowCursor(BOOL show) {
  Record("ShowCursor %d", show ? 1 : 0);
  TheWorld.cursorCount += show ? 1 : -1;
  return TheWorld.cursorCount;
}

HWND WINAPI SetParent(HWND child, HWND parent) {
  Record("SetParent %lu %lu", Number(child), Number(parent));
  const std::size_t childIndex = LiveIndex(child);
  const std::size_t parentIndex = LiveIndex(parent);
  if (childIndex == 0 || (parent != NULL && parentIndex == 0) ||
      (parentIndex != 0 && IsDescendant(parentIndex, childIndex))) {
    return NULL;
  }
  Window &target = TheWorld.windows[childIndex];
  const std::size_t previous = target.parent;
  target.parent = parentIndex;
  return HandleOf<HWND>(previous);
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR title) {
  Record("FindWindowA %s %s", Quoted(className).c_str(), Quoted(title).c_str());
  for (std::size_t index = 1; index < TheWorld.windows.size(); ++index) {
    const Window &window = TheWorld.windows[index];
    if (window.alive && window.parent == 0 &&
        (className == nullptr || window.className == className) &&
        (title == nullptr || window.title == title)) {
      return HandleOf<HWND>(index);
    }
  }
  return NULL;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
  Record("MessageBoxA %lu %s %s 0x%08X", Number(owner), Quoted(text).c_str(),
         Quoted(caption).c_str(), flags);
  TheWorld.messageBoxes.push_back(
      {text == nullptr ? "" : text, caption == nullptr ? "" : caption, flags});
  return IDOK;
}

int WINAPI GetSystemMetrics(int index) {
  Record("GetSystemMetrics %d", index);
  if (index == SM_CXSCREEN) {
    return Screen().width;
  }
  if (index == SM_CYSCREEN) {
    return Screen().height;
  }
  return 0;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  Record("GetClientRect %lu", Number(window));
  const Window *target = LiveWindow(window);
  if (target == nullptr || rect == nullptr) {
    return FALSE;
  }
  rect->left = 0;
  rect->top = 0;
  rect->right = target->width;
  rect->bottom = target->height;
  return TRUE;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  Record("LoadIconA %lu %s", Number(instance), ResourceName(name).c_str());
  return HandleOf<HICON>(0x10000);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  Record("LoadCursorA %lu %s", Number(instance), ResourceName(name).c_str());
  return HandleOf<HCURSOR>(0x10001);
}

// ---- USER: the message queue ----

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                         UINT removeFlags) {
  Record("PeekMessageA %lu 0x%04X 0x%04X %u", Number(window), filterMin,
         filterMax, removeFlags);
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  if (TakePosted(msg, window, filterMin, filterMax, remove) ||
      TakeScripted(msg, window, filterMin, filterMax, remove)) {
    return TRUE;
  }
  return IdlePass(msg) ? TRUE : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG *msg) {
  Record("TranslateMessage %lu 0x%04X", Number(msg->hwnd), msg->message);
  return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG *msg) {
  Record("DispatchMessageA %lu 0x%04X 0x%lX 0x%lX", Number(msg->hwnd),
         msg->message, static_cast<unsigned long>(msg->wParam),
         static_cast<unsigned long>(msg->lParam));
  const std::size_t index = LiveIndex(msg->hwnd);
  if (index == 0) {
    return 0;
  }
  return Send(index, msg->message, msg->wParam, msg->lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  Record("PostMessageA %lu 0x%04X 0x%lX 0x%lX", Number(window), message,
         static_cast<unsigned long>(wParam),
         static_cast<unsigned long>(lParam));
  if (window != NULL && LiveIndex(window) == 0) {
    return FALSE;
  }
  TheWorld.posted.push_back(MakeMessage(window, message, wParam, lParam));
  return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
  Record("PostQuitMessage %d", exitCode);
  TheWorld.posted.push_back(
      MakeMessage(NULL, WM_QUIT, static_cast<WPARAM>(exitCode), 0));
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam,
                              LPARAM lParam) {
  Record("DefWindowProcA %lu 0x%04X 0x%lX 0x%lX", Number(window), message,
         static_cast<unsigned long>(wParam),
         static_cast<unsigned long>(lParam));
  const std::size_t index = LiveIndex(window);
  if (index == 0) {
    return 0;
  }
  if (message == WM_CLOSE) {
    Destroy(index);
  } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
    Send(index, WM_CLOSE, 0, 0);
  } else if (message == WM_SYSKEYDOWN && wParam == VK_F4) {
    Send(index, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  return 0;
}

// ---- GDI ----

HDC WINAPI GetDC(HWND window) {
  Record("GetDC %lu", Number(window));
  const std::size_t index = LiveIndex(window);
  if (window != NULL && index == 0) {
    return NULL;
  }
  TheWorld.contexts.push_back({index, false});
  return HandleOf<HDC>(TheWorld.contexts.size() - 1);
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
  Record("ReleaseDC %lu %lu", Number(window), Number(dc));
  const std::uintptr_t index = reinterpret_cast<std::uintptr_t>(dc);
  if (index == 0 || index >= TheWorld.contexts.size()) {
    return 0;
  }
  DeviceContext &context = TheWorld.contexts[index];
  if (context.released || context.window != LiveIndex(window)) {
    return 0;
  }
  context.released = true;
  return 1;
}

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  if (!Drawing) {
    return TRUE;
  }
  if (rop == BLACKNESS) {
    Record("PatBlt %d %d %d %d BLACKNESS", x, y, width, height);
  } else {
    Record("PatBlt %d %d %d %d 0x%08lX", x, y, width, height,
           static_cast<unsigned long>(rop));
  }
  Window *target = Target(dc);
  if (target == nullptr) {
    return FALSE;
  }
  if (rop == BLACKNESS) {
    Fill(*target, x, y, width, height, 0);
  }
  return TRUE;
}

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (!Drawing) {
    return color;
  }
  Record("SetPixel %d %d 0x%06lX", x, y,
         static_cast<unsigned long>(color & 0xFFFFFF));
  Window *target = Target(dc);
  if (target == nullptr || x < 0 || y < 0 || x >= target->width ||
      y >= target->height) {
    return static_cast<COLORREF>(0xFFFFFFFF);
  }
  const COLORREF stored = color & 0xFFFFFF;
  target->pixels[static_cast<std::size_t>(y) *
                     static_cast<std::size_t>(target->width) +
                 static_cast<std::size_t>(x)] = stored;
  return stored;
}

HGDIOBJ WINAPI GetStockObject(int object) {
  Record("GetStockObject %d", object);
  return HandleOf<HGDIOBJ>(0x20000 + static_cast<std::size_t>(object));
}

// ---- Process services ----

void WINAPI GetSystemTime(LPSYSTEMTIME time) {
  Record("GetSystemTime");
  const std::uint32_t ms = TheWorld.timeOfDay;
  // A fixed day (Monday, 1 January 2024): only the time of day matters.
  time->wYear = 2024;
  time->wMonth = 1;
  time->wDayOfWeek = 1;
  time->wDay = 1;
  time->wHour = static_cast<WORD>(ms / 3600000);
  time->wMinute = static_cast<WORD>(ms / 60000 % 60);
  time->wSecond = static_cast<WORD>(ms / 1000 % 60);
  time->wMilliseconds = static_cast<WORD>(ms % 1000);
}

LPSTR WINAPI GetCommandLineA(void) {
  Record("GetCommandLineA");
  return TheWorld.commandLineBuffer.data();
}

HINSTANCE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  Record("GetModuleHandleA %s", Quoted(moduleName).c_str());
  return HandleOf<HINSTANCE>(0x400000);
}

// The recording backend's in-memory model and log, and the controls the
// tests use to set up the world the program sees and to look at it after.
#include <cstdarg>
#include <cstdio>

#include "recording_layer.h"

namespace recording {
namespace model {

namespace {

World FreshWorld() {
  World world;
  SizeFramebuffer(world.windows[0], 640, 480);
  return world;
}

bool Recording() { return TheWorld.logging || TheWorld.sink != nullptr; }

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

} // namespace

World TheWorld = FreshWorld();
bool Drawing = true;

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

std::string LogText(LPCSTR text) {
  if (text == nullptr) {
    return "NULL";
  }
  return "\"" + std::string(text) + "\"";
}

std::string LogResourceName(LPCSTR name) {
  const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(name);
  if (value < 0x10000) {
    return "#" + std::to_string(value);
  }
  return LogText(name);
}

unsigned long Number(const void *handle) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle));
}

void SizeFramebuffer(Window &window, int width, int height) {
  window.width = width < 0 ? 0 : width;
  window.height = height < 0 ? 0 : height;
  window.pixels.assign(static_cast<std::size_t>(window.width) *
                           static_cast<std::size_t>(window.height),
                       0);
}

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

} // namespace model

namespace {

using namespace model;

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
  TheWorld.commandLine.assign(commandLine.begin(), commandLine.end());
  TheWorld.commandLine.push_back('\0');
}

HWND AddForeignWindow(int width, int height, const std::string &title) {
  const std::size_t index =
      AddWindow(width, height, 0, "Foreign", title, nullptr, true);
  TheWorld.windows[index].foreign = true;
  return HandleOf<HWND>(index);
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

std::size_t CountOf(const std::string &name) { return LogOf(name).size(); }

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

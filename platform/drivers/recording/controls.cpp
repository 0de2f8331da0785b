// The controls the tests use to set up the world the program sees and to
// look at it after (recording.h).
#include "core.h"
#include "recording_driver.h"

namespace recording {

namespace {

// A handle is the slot number itself, and NULL means the screen. Only the range is checked, not
// whether the window still lives, so the pixels of a destroyed one can still be asked for.
const Window *Framebuffer(HWND window) {
  if (window == NULL) {
    return &Screen();
  }
  const std::uintptr_t slot = reinterpret_cast<std::uintptr_t>(window);
  if (slot >= State.windows.size()) {
    return nullptr;
  }
  return &State.windows[slot];
}

core::NativeWindow NativeWindowOf(HWND window) {
  return reinterpret_cast<core::NativeWindow>(window);
}

} // namespace

void SetTimeOfDay(std::uint32_t millisecondsSinceMidnight) {
  // ReadModelClock turns this into the time the program reads: 45296789 becomes 12:34:56.789.
  State.timeOfDay = millisecondsSinceMidnight;
}

void SetScreenSize(int width, int height) {
  SizeFramebuffer(Screen(), width, height);
}

void SetCommandLine(const std::string &commandLine) {
  core::SetCommandLine(commandLine);
}

HWND AddForeignWindow(int width, int height, const std::string &title) {
  // Made in the model's table directly, not through CreateWindowExA, so the core has no entry or
  // procedure for it and treats it as another program's window.
  const std::size_t slot = AddWindow(width, height, 0, "Foreign", title, true);
  State.windows[slot].foreign = true;
  return HwndOfSlot(slot);
}

// Beside the primary screen, to its right, as a second monitor usually is.
void SetMonitorOf(HWND window, int width, int height) {
  Window *target = LiveWindow(NativeWindowOf(window));
  if (target != nullptr) {
    // With a 640 by 480 screen, a size of 800 by 600 gives left 640, top 0, right 1440, bottom
    // 600. The width must be above 0, or MonitorOf takes the window as not placed and answers with
    // the screen.
    target->monitor = {Screen().width, 0, Screen().width + width, height};
  }
}

void SetClientSize(HWND window, int width, int height) {
  Window *target = LiveWindow(NativeWindowOf(window));
  if (target != nullptr) {
    SizeFramebuffer(*target, width, height);
  }
}

// As on Win32, the windows still exist while they hear WM_DESTROY, and go
// together after.
void DestroyFromOutside(HWND window) {
  const std::size_t slot = LiveSlot(NativeWindowOf(window));
  // Slot 0 is the screen, so here it stands for no live window. A window already dying is left to
  // the call that began it.
  if (slot == 0 || State.windows[slot].dying) {
    return;
  }
  std::vector<std::size_t> family;
  CollectFamily(slot, family);
  for (const std::size_t member : family) {
    State.windows[member].dying = true;
  }
  // Telling the core about one window also takes our windows below it, and their own turns then do
  // nothing. Each is still told, because a foreign window at the top is unknown to the core and
  // would not lead it to ours.
  for (const std::size_t member : family) {
    core::WindowGone(member);
  }
  for (const std::size_t member : family) {
    // The slot is kept and only marked: handles are slot numbers, and removing one would renumber
    // those after it.
    State.windows[member].alive = false;
    State.windows[member].shown = false;
    State.windows[member].dying = false;
  }
}

// Stands for another session holding the name. A name already there is simply entered twice, which
// changes no answer.
void HoldGuard(const std::string &name) { State.guards.push_back(name); }

void SetCreateWindowFails(bool fails) { State.createFails = fails; }

void SetDrawing(bool enabled) {
  State.drawing = enabled;
  // The core keeps its own copy of these settings, so each change has to be passed on.
  ListenToCalls();
}

void SetLogging(bool enabled) {
  State.logging = enabled;
  ListenToCalls();
}

void SetSink(Sink sink, void *context) {
  // A sink hears the calls even while logging is off; null detaches it. The context is handed back
  // with each line, so it must stay valid as long as the sink is set.
  State.sink = sink;
  State.sinkContext = context;
  ListenToCalls();
}

const std::vector<std::string> &Log() { return State.log; }

std::vector<std::string> LogOf(const std::string &name) {
  std::vector<std::string> lines;
  for (const std::string &line : State.log) {
    // The whole first word must match, so "ShowWindow" does not find a longer name that starts
    // with it. A line without a space, such as "GetSystemTime", is compared in full.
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
    // The same answer as for a black pixel, so 0 alone does not prove the spot exists.
    return 0;
  }
  // Rows lie one after another: at width 640, the point (3, 2) is entry 1283.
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
  State.script.push_back({afterIdle, window, message, wParam, lParam, false});
}

void ScriptKeyboardLoss(int afterIdle, HWND window) {
  // The flag at the end marks a keyboard loss, so the message fields stay 0.
  State.script.push_back({afterIdle, window, 0, 0, 0, true});
}

std::int64_t IdlePasses() { return State.idlePasses; }

void SetIdleBudget(std::int64_t idlePasses) { State.idleBudget = idlePasses; }

bool BudgetExhausted() { return State.budgetExhausted; }

bool CursorShown() { return !core::CursorHidden(); }

const std::vector<ShownMessageBox> &MessageBoxes() {
  return State.messageBoxes;
}

HWND ParentOf(HWND window) {
  const Window *target = LiveWindow(NativeWindowOf(window));
  return target == nullptr ? NULL : HwndOfSlot(target->parent);
}

bool IsShown(HWND window) {
  const Window *target = LiveWindow(NativeWindowOf(window));
  // This is the model's own flag, kept apart from the one the core holds for ShowWindow's answer.
  return target != nullptr && target->shown;
}

std::string TitleOf(HWND window) {
  const Window *target = LiveWindow(NativeWindowOf(window));
  return target == nullptr ? std::string() : target->title;
}

} // namespace recording

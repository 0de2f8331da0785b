// The recording driver's state, in one record, and what its files share.
// Only the recording driver's own sources include it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "driver.h"
#include "process_guards.h"
#include "recording.h"

namespace recording {

// A window of the model: the program's or another program's.
struct Window {
  bool alive = false;
  bool shown = false;
  bool dying = false;     // its family hears WM_DESTROY; still a window
  bool foreign = false;   // made by another program
  std::size_t parent = 0; // 0: top level
  std::string className;
  std::string title;
  int width = 0;
  int height = 0;
  RECT monitor = {0, 0, 0, 0};  // set by the tests; empty: the screen's
  std::vector<COLORREF> pixels; // row by row, 0x00BBGGRR
};

struct DeviceContext {
  std::size_t window = 0; // 0: the whole screen
  bool released = false;
};

struct ScriptedMessage {
  int afterIdle = 0;
  HWND window = NULL; // NULL: the window made last
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // Instead of a message: the window system gives the keyboard elsewhere.
  bool keyboardLost = false;
};

constexpr std::int64_t DefaultIdleBudget = 10000000;

struct RecordingState {
  // Slot 0 stands for the screen; windows are numbered from 1, and a
  // destroyed window keeps its slot so that its handle names no other.
  std::vector<Window> windows = std::vector<Window>(1);
  // Slot 0 is unused so that a device context is never NULL.
  std::vector<DeviceContext> contexts = std::vector<DeviceContext>(1);
  std::deque<ScriptedMessage> script;        // input still to come, in order
  std::vector<std::string> log;              // every call since Reset
  std::vector<ShownMessageBox> messageBoxes; // every MessageBoxA shown
  process_guards::Names guards;              // names ClaimGuard took
  std::uint32_t timeOfDay = 0;        // GetSystemTime's, ms since midnight
  std::size_t lastCreated = 0;        // slot of the window made last
  std::int64_t idlePasses = 0;        // pumps that found nothing to give
  std::int64_t idleSinceScripted = 0; // of those, since the last scripted one
  std::int64_t idleWithoutScript = 0; // of those, with the script used up
  std::int64_t idleBudget = DefaultIdleBudget; // then WM_QUIT ends the loop
  bool budgetExhausted = false; // the budget ran out and WM_QUIT was given
  bool createFails = false;     // CreateWindowExA is made to fail
  bool logging = true;          // lines go into `log`
  bool drawing = true;          // SetPixel and PatBlt draw and are logged
  Sink sink = nullptr;          // hears every line, logging or not
  void *sinkContext = nullptr;  // handed to `sink`
};

extern RecordingState State;

inline std::size_t SlotOf(core::NativeWindow window) {
  return static_cast<std::size_t>(window);
}
// A window's handle is its slot; a device context's, its index in the
// table of contexts.
inline HWND HwndOfSlot(std::size_t slot) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(slot));
}
inline HDC HdcOfIndex(std::size_t index) {
  return reinterpret_cast<HDC>(static_cast<std::uintptr_t>(index));
}

// The slot of a live window, or 0 when the id names none.
std::size_t LiveSlot(core::NativeWindow window);
Window *LiveWindow(core::NativeWindow window);
Window &Screen();
void SizeFramebuffer(Window &window, int width, int height);
std::size_t AddWindow(int width, int height, std::size_t parent,
                      const std::string &className, const std::string &title,
                      bool shown);
// The window first, then its descendants, parents before their children.
void CollectFamily(std::size_t slot, std::vector<std::size_t> &family);
// Who hears the core's call log, after a change of the settings.
void ListenToCalls();

// The driver's entries, defined across its files, and the record of them.
#include "driver_entries.h"

} // namespace recording

// What the recording backend's parts share: the in-memory model of windows,
// classes, device contexts and the message queue, and the log every call
// writes to. Only the backend's own sources include it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "recording.h"

namespace recording {
namespace model {

struct Window {
  bool alive = false;
  bool shown = false;
  bool destroying = false;
  bool foreign = false;   // made by another program: not ours to destroy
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
  std::vector<ShownMessageBox> messageBoxes;
  std::vector<char> commandLine = std::vector<char>(1, '\0');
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
  Sink sink = nullptr;
  void *sinkContext = nullptr;
};

extern World TheWorld;

// SetPixel reads this before anything else, so that with drawing off a
// call costs one well-predicted branch.
extern bool Drawing;

// Appends one printf-formatted line to the log and hands it to the sink.
void Record(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A string as the log writes it: quoted, so that titles with spaces stay
// one field, or NULL.
std::string LogText(LPCSTR text);

// A resource name as the log writes it: "#n" for a small integer in
// disguise (MAKEINTRESOURCEA), else quoted.
std::string LogResourceName(LPCSTR name);

// A handle as the log writes it.
unsigned long Number(const void *handle);

template <typename Handle> Handle HandleOf(std::size_t index) {
  return reinterpret_cast<Handle>(static_cast<std::uintptr_t>(index));
}

void SizeFramebuffer(Window &window, int width, int height);

// Index of a live window, or 0 when the handle names none.
std::size_t LiveIndex(HWND window);
Window *LiveWindow(HWND window);
Window &Screen();

std::size_t AddWindow(int width, int height, std::size_t parent,
                      const std::string &className, const std::string &title,
                      WNDPROC procedure, bool shown);

// Calls the window's procedure, as SendMessage would; 0 if it has none.
LRESULT Send(std::size_t index, UINT message, WPARAM wParam, LPARAM lParam);

// The window and its descendants hear WM_DESTROY, then stop being windows;
// FALSE for the screen or a window already being destroyed.
BOOL Destroy(std::size_t index);

} // namespace model
} // namespace recording

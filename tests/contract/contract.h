// The Win32 subset as the program relies on it, held to one set of tables
// that every driver must pass: the recording driver, the X11 driver and
// the real Win32. A case runs a few calls and writes down what it saw as one
// line of text; the table gives the line Win32 produces.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform.h"

namespace contract {

// The first message number free for a program's own use.
constexpr UINT AppMessage = 0x8000;

// Every world this suite runs in has a screen of this size.
constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;
// A window of another program has a client area of this size.
constexpr int ForeignWidth = 200;
constexpr int ForeignHeight = 150;

// One behaviour: what the calls did, against what Win32 does.
struct Case {
  const char *name;
  std::string (*run)();
  const char *expected;
};

// Registers one area's table as GoogleTest cases named `area.case`.
bool RegisterArea(const char *area, const Case *cases, std::size_t count);
template <std::size_t N>
bool RegisterArea(const char *area, const Case (&cases)[N]) {
  return RegisterArea(area, cases, N);
}

// ---- What a case uses ----

// A hidden top-level popup of the suite's class; its title is the case's
// name, a slash and the label, and what its procedure hears names the label.
HWND Popup(const char *label, int width = 64, int height = 32);
// A child window of the suite's class inside `parent`.
HWND Child(const char *label, HWND parent, int width = 20, int height = 10);
// The title Popup gave the window with this label.
std::string Title(const char *label);
extern const char *const ClassName;

// The messages the suite's windows heard since the last call, each as
// "label:MESSAGE", in order; only the messages of the subset count.
std::string Heard();
// Dispatches whatever the queue holds until it stays empty for a moment;
// returns what was heard, with messages for no window as "thread:MESSAGE".
std::string Pump();

// Words joined by spaces, made in the order given.
std::string Line(std::initializer_list<std::string> words);
// "name=value", for building a case's line.
std::string Said(const char *name, long long value);
// The label of a window the suite made, "foreign" for the other program's,
// "0" for none and "?" for anything else.
std::string NameOf(HWND window);

// ---- What each world supplies ----

// Once per process, before the first case and after the last.
void BeginWorld();
void EndWorld();
// Around every case: a case starts from a world without its windows.
void BeginCase();
// A shown top-level window of another program, with a client area of
// ForeignWidth x ForeignHeight.
HWND ForeignWindow();
// Why a case cannot hold in this world by the nature of its window system,
// or null: such a case is skipped with the reason, its expected line left
// as it is.
const char *CannotHold(const char *area, const char *name);
// A short pause in which what the window system does on its own arrives.
void Settle();
// The pixel of the window's client area as the screen shows it, as
// 0x00BBGGRR, or 0xFFFFFFFF when it cannot be read.
COLORREF ShownPixel(HWND window, int x, int y);
// A real press and release of the key 'A', to the window that has focus.
void PressKeyA();
// The world's clock in seconds since 1970 (UTC), for GetSystemTime.
std::int64_t Now();

} // namespace contract

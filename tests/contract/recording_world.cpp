// The contract's world on the recording driver: a fresh model per case, a
// foreign window made through the driver's control surface, scripted keys.
#include "contract.h"
#include "recording.h"

namespace contract {
namespace {

// Monday, 1 January 2024, which the driver reports, at 12:34:56.789.
constexpr std::int64_t Midnight = 1704067200;
constexpr std::uint32_t TimeOfDay = 45296789;
constexpr LPARAM KeyAPress = 0x001E0001;
constexpr LPARAM KeyARelease = static_cast<LPARAM>(0xC01E0001u);

HWND Foreign = NULL;

} // namespace

void BeginWorld() {}
void EndWorld() {}

void BeginCase() {
  recording::Reset();
  recording::SetScreenSize(ScreenWidth, ScreenHeight);
  recording::SetTimeOfDay(TimeOfDay);
  Foreign = recording::AddForeignWindow(ForeignWidth, ForeignHeight, "host");
}

const char *CannotHold(const char *, const char *) { return nullptr; }

HWND ForeignWindow() { return Foreign; }

void Settle() {}

COLORREF ShownPixel(HWND window, int x, int y) {
  return recording::Pixel(window, x, y);
}

void PressKeyA() {
  recording::ScriptMessage(0, NULL, WM_KEYDOWN, 'A', KeyAPress);
  recording::ScriptMessage(0, NULL, WM_KEYUP, 'A', KeyARelease);
}

std::int64_t Now() { return Midnight + TimeOfDay / 1000; }

} // namespace contract

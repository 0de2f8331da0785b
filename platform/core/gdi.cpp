// GDI, written once: the raster operations the program uses become fills,
// and every pixel goes straight to the driver. SetPixel runs once per point,
// so it costs one test of the log and one call.
#include <climits>

#include <algorithm>

#include "state.h"

using namespace core;

namespace {

const DWORD Whiteness = 0x00FF0062;

// A rectangle with a negative width or height extends the other way from
// its corner; drivers are handed it with both extents positive.
void MakeUpright(int &start, int &length) {
  if (length >= 0) {
    return;
  }
  const long long from = static_cast<long long>(start) + length;
  const long long extent = -static_cast<long long>(length);
  start = static_cast<int>(std::max<long long>(from, INT_MIN));
  length = static_cast<int>(std::min<long long>(extent, INT_MAX));
}

bool Fill(HDC dc, int x, int y, int width, int height, COLORREF color) {
  MakeUpright(x, width);
  MakeUpright(y, height);
  return BoundDriver().FillRect(dc, x, y, width, height, color);
}

} // namespace

HDC WINAPI GetDC(HWND window) {
  Log("GetDC %lu", Number(window));
  return BoundDriver().GetDC(NativeWindowOf(window));
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
  Log("ReleaseDC %lu %lu", Number(window), Number(dc));
  return BoundDriver().ReleaseDC(NativeWindowOf(window), dc);
}

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  if (PerCall.logDrawing) {
    if (rop == BLACKNESS) {
      Log("PatBlt %d %d %d %d BLACKNESS", x, y, width, height);
    } else {
      Log("PatBlt %d %d %d %d 0x%08lX", x, y, width, height,
          static_cast<unsigned long>(rop));
    }
  }
  if (dc == NULL) {
    return FALSE;
  }
  switch (rop) {
  case BLACKNESS:
    return Fill(dc, x, y, width, height, RGB(0, 0, 0)) ? TRUE : FALSE;
  case Whiteness:
    return Fill(dc, x, y, width, height, RGB(255, 255, 255)) ? TRUE : FALSE;
  default:
    return FALSE;
  }
}

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (PerCall.logDrawing) {
    Log("SetPixel %d %d 0x%06lX", x, y,
        static_cast<unsigned long>(color & 0xFFFFFF));
  }
  return PerCall.setPixel(dc, x, y, color);
}

HGDIOBJ WINAPI GetStockObject(int object) {
  Log("GetStockObject %d", object);
  return reinterpret_cast<HGDIOBJ>(0x20000 +
                                   static_cast<std::uintptr_t>(object));
}

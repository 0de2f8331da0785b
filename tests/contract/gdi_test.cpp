// Drawing: device contexts, pixels and the black fill.
#include "contract.h"

#include <cstdio>

namespace contract {
namespace {

constexpr COLORREF White = RGB(255, 255, 255);

// Pads to eight digits, so 0x00F08010 keeps its leading zeros and matches the tables as text.
std::string Hex(const char *name, COLORREF value) {
  char text[32];
  std::snprintf(text, sizeof text, "%s=0x%08lX", name,
                static_cast<unsigned long>(value));
  return text;
}

// Drawing only shows in a window on the screen.
HWND ShownPopup() {
  // Popup's default size is 64 by 32, which makes (63, 31) the last pixel inside. The Pump lets
  // the showing be dealt with before a case draws.
  HWND a = Popup("a");
  ShowWindow(a, SW_SHOW);
  Pump();
  return a;
}

const Case Drawing[] = {
    {"GetDCOfADestroyedWindowFails",
     [] {
       HWND a = Popup("a");
       DestroyWindow(a);
       return Said("GetDC", GetDC(a) != NULL);
     },
     "GetDC=0"},
    // Windows documents -1 for a point outside the clipping region; Wine
    // answers with the colour, which is followed here since nothing reads it.
    {"SetPixelOutsideTheClientAreaIsIgnored",
     [] {
       HWND a = ShownPopup();
       HDC dc = GetDC(a);
       std::string line;
       // Inside, x runs from 0 to 63 and y from 0 to 31, so the first four points lie one pixel
       // past each edge and the fifth far to the right.
       const POINT outside[] = {{-1, 0}, {0, -1}, {64, 0}, {0, 32}, {5000, 5}};
       for (const POINT &p : outside) {
         line += Hex("SetPixel", SetPixel(dc, p.x, p.y, White)) + " ";
       }
       // The last pixel inside must still be black after the five calls.
       line += Hex("corner", ShownPixel(a, 63, 31));
       ReleaseDC(a, dc);
       return line;
     },
     "SetPixel=0x00FFFFFF SetPixel=0x00FFFFFF SetPixel=0x00FFFFFF "
     "SetPixel=0x00FFFFFF SetPixel=0x00FFFFFF corner=0x00000000"},
    {"PatBltBlacknessFillsWithBlack",
     [] {
       HWND a = ShownPopup();
       HDC dc = GetDC(a);
       // Lit first, since a fill over pixels that were black anyway would prove nothing; "lit" in
       // the line shows that the drawing arrived.
       SetPixel(dc, 5, 5, White);
       SetPixel(dc, 63, 31, White);
       const std::string before = Hex("lit", ShownPixel(a, 5, 5));
       const BOOL filled = PatBlt(dc, 0, 0, 64, 32, BLACKNESS);
       const std::string line = before + " " + Said("PatBlt", filled) + " " +
                                Hex("pixel", ShownPixel(a, 5, 5)) + " " +
                                Hex("corner", ShownPixel(a, 63, 31));
       ReleaseDC(a, dc);
       return line;
     },
     "lit=0x00FFFFFF PatBlt=1 pixel=0x00000000 corner=0x00000000"},
    // GDI turns a rectangle with a negative width or height the other way
    // from its corner.
    {"PatBltWithANegativeSizeFillsTheOtherWay",
     [] {
       HWND a = ShownPopup();
       HDC dc = GetDC(a);
       SetPixel(dc, 10, 10, White);
       SetPixel(dc, 20, 20, White);
       // From 15 back by 10 the fill reaches (10, 10) but not (20, 20). Taken as a positive size
       // it would do the reverse, so the two pixels tell the cases apart.
       const BOOL filled = PatBlt(dc, 15, 15, -10, -10, BLACKNESS);
       const std::string line = Said("PatBlt", filled) + " " +
                                Hex("inside", ShownPixel(a, 10, 10)) + " " +
                                Hex("outside", ShownPixel(a, 20, 20));
       ReleaseDC(a, dc);
       return line;
     },
     "PatBlt=1 inside=0x00000000 outside=0x00FFFFFF"},
    {"ColorrefIsBlueGreenRed",
     [] {
       HWND a = ShownPopup();
       HDC dc = GetDC(a);
       // Red sits in the lowest byte: 0x10, 0x80 and 0xF0 make 0x00F08010. The three values
       // differ, so swapped channels would show.
       const COLORREF set = SetPixel(dc, 3, 4, RGB(0x10, 0x80, 0xF0));
       const std::string line =
           Hex("SetPixel", set) + " " + Hex("shown", ShownPixel(a, 3, 4));
       ReleaseDC(a, dc);
       return line;
     },
     "SetPixel=0x00F08010 shown=0x00F08010"},
    {"ReleaseDCOfAGetDC",
     [] {
       HWND a = Popup("a");
       // The inner GetDC runs first, and its context goes back to the same window.
       return Said("ReleaseDC", ReleaseDC(a, GetDC(a)));
     },
     "ReleaseDC=1"},
};

const bool DrawingRegistered = RegisterArea("Drawing", Drawing);

} // namespace
} // namespace contract

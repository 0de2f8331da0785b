// What the page's entry may know of the web driver: binding it with the
// page's settings, and the frames it runs the host's passes in. The
// driver's own header, web_driver.h, is for its sources alone.
#pragma once

#include "driver.h"

namespace web {

// The page's canvas as a window, in a preview: what the preview's handle
// names.
constexpr core::NativeWindow PageWindow = 2;

// What the page says at start, in device pixels.
struct PageSettings {
  bool preview = false; // the page hands its canvas to a preview
  int canvasWidth = 0;  // the page's canvas as laid out now
  int canvasHeight = 0;
  int screenWidth = 0; // the screen, or the canvas a full-screen run covers
  int screenHeight = 0;
  long long seed = -1;       // milliseconds since midnight; -1: the clock
  long long pointLimit = -1; // points drawn before the picture stays; -1: none
};

// The driver's record of entries.
const core::Driver &Driver();

// Binds the core to this driver, afresh, for a run in this page.
void BindWithPage(const PageSettings &page);

// A frame of the page: the host's passes run while PassWanted says so,
// then EndFrame hands the canvas what changed. Every queued message is
// taken in a frame; points are drawn at the pace, and no later than the
// frame's share of time allows.
void BeginFrame();
bool PassWanted();
void EndFrame();

} // namespace web

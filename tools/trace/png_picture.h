// The picture drawn at the end of a run, as a PNG file.
#pragma once

#include "options.h"
#include "platform.h"

namespace trace {

// Writes the window's framebuffer to options.png; 0 when written, 1 with a
// line saying what failed.
int SavePicture(const Options &options, HWND window);

} // namespace trace

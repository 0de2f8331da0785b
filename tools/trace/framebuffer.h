// What the recording driver drew into a window, as the picture files want
// it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform.h"

namespace trace {

// The window's framebuffer as rows of red, green and blue bytes.
std::vector<std::uint8_t> FramebufferRgb(HWND window, int width, int height);

} // namespace trace

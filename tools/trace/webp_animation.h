// The drawing as it grows, as a lossless WebP animation that loops.
#pragma once

#include <cstdint>

#include <webp/mux.h>

#include "platform.h"

namespace trace {

// The largest side a WebP image may have.
constexpr long MaxWebpSide = 16383;
// The saver grows a pattern of 200000 points in about a second on X11; at 25
// frames a second the animation keeps that pace.
constexpr std::uint64_t PointsPerFrame = 8000;
constexpr int FrameMilliseconds = 40;
// A million frames, eleven hours, keeps every timestamp in range.
constexpr std::uint64_t MaxAnimatedPoints = 1000000 * PointsPerFrame;

// The drawing as it grows: one frame after every slice of points, and one
// for a last, shorter slice. Frames are encoded as they are taken, so only
// the encoder's output is held.
struct Animation {
  WebPAnimEncoder *encoder = nullptr;
  HWND window = NULL;
  int width = 0;
  int height = 0;
  int frames = 0;
  std::uint64_t pointsInFrame = 0;
  bool failed = false;
};

// Starts an animation of the window's framebuffer; false when its drawing
// area is empty or the encoder cannot start.
bool StartAnimation(Animation &animation, HWND window);
// Counts one point drawn, taking a frame after every PointsPerFrame.
void AnimatePoint(Animation &animation);
// Takes the last frame, encodes and writes the file; false, with a line
// saying what failed, when it cannot.
bool FinishAnimation(Animation &animation, const char *path);

} // namespace trace

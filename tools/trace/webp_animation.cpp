// The WebP animation of the trace tool, over libwebpmux.
#include "webp_animation.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include <webp/encode.h>

#include "framebuffer.h"
#include "output_file.h"
#include "recording.h"

namespace trace {

namespace {

// Lossless, so every point stays the one pixel the saver drew.
void AddFrame(Animation &animation) {
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) {
    // The flag is never cleared, so one failed frame makes FinishAnimation refuse the whole
    // animation.
    animation.failed = true;
    return;
  }
  config.lossless = 1;
  // Makes the import keep ARGB pixels; converting to YUV would lose colour before the lossless
  // coder saw it.
  picture.use_argb = 1;
  picture.width = animation.width;
  picture.height = animation.height;
  const std::vector<std::uint8_t> rgb =
      FramebufferRgb(animation.window, animation.width, animation.height);
  // The stride is in bytes, three a pixel. The timestamp is the frame's start: at 40 milliseconds
  // each, frame 0 starts at 0 and frame 3 at 120.
  if (!WebPPictureImportRGB(&picture, rgb.data(), animation.width * 3) ||
      !WebPAnimEncoderAdd(animation.encoder, &picture,
                          animation.frames * FrameMilliseconds, &config)) {
    animation.failed = true;
  }
  WebPPictureFree(&picture);
  ++animation.frames;
  animation.pointsInFrame = 0;
}

bool WriteWebp(const char *path, const WebPData &data) {
  Output output;
  if (!OpenOutput(output, "--webp", path)) {
    std::fprintf(stderr, "vorlantis-trace: --webp: cannot write %s: %s\n", path,
                 output.failure.c_str());
    return false;
  }
  const bool written =
      std::fwrite(data.bytes, 1, data.size, output.file) == data.size;
  if (!written) {
    // An errno of 0 is recorded as EIO by OutputFailed.
    OutputFailed(output, errno);
  }
  return CloseOutput(output, written);
}

} // namespace

bool StartAnimation(Animation &animation, HWND window) {
  animation.window = window;
  animation.width = recording::FramebufferWidth(window);
  animation.height = recording::FramebufferHeight(window);
  // Returns with no encoder made, so there is none to delete.
  if (animation.width <= 0 || animation.height <= 0) {
    return false;
  }
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) {
    return false;
  }
  options.anim_params.bgcolor = 0x000000FF; // opaque black, as BGRA
  options.anim_params.loop_count = 0;       // forever, as the saver runs
  animation.encoder =
      WebPAnimEncoderNew(animation.width, animation.height, &options);
  return animation.encoder != nullptr;
}

void AnimatePoint(Animation &animation) {
  // No encoder means no animation was asked for, so the caller can call this after every point
  // regardless.
  if (animation.encoder == nullptr) {
    return;
  }
  ++animation.pointsInFrame;
  if (animation.pointsInFrame == PointsPerFrame) {
    AddFrame(animation);
  }
}

// The last frame lasts as long as the others before the animation loops.
bool FinishAnimation(Animation &animation, const char *path) {
  // Adds the points left since the last full frame: 20000 points at 8000 a frame give two full
  // frames and one of 4000. A run of no points still gets one frame.
  if (animation.pointsInFrame > 0 || animation.frames == 0) {
    AddFrame(animation);
  }
  WebPData data;
  // Initialised before anything can fail, since WebPDataClear runs on every path.
  WebPDataInit(&data);
  // The order matters: the null picture adds no frame but gives the end time, 120 milliseconds
  // after three frames of 40, and must come before assembly. A failed frame skips both calls.
  const bool assembled =
      !animation.failed &&
      WebPAnimEncoderAdd(animation.encoder, nullptr,
                         animation.frames * FrameMilliseconds, nullptr) &&
      WebPAnimEncoderAssemble(animation.encoder, &data);
  if (!assembled) {
    std::fprintf(stderr,
                 "vorlantis-trace: --webp: cannot encode the animation\n");
  }
  const bool written = assembled && WriteWebp(path, data);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(animation.encoder);
  // Cleared after deletion so that a later AnimatePoint does nothing instead of using a freed
  // encoder.
  animation.encoder = nullptr;
  return written;
}

} // namespace trace

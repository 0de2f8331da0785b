// vorlantis-trace: runs the pattern renderer on the recording driver and
// prints what it does, one line per event, so that runs can be compared and
// recomputed outside the program.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "options.h"
#include "png_picture.h"
#include "real_text.h"
#include "recording.h"
#include "renderer.h"
#include "webp_animation.h"

namespace {

using trace::AnimatePoint;
using trace::Animation;
using trace::FinishAnimation;
using trace::Options;
using trace::ParseOptions;
using trace::SavePicture;
using trace::StartAnimation;

bool StartsWith(const std::string &line, const char *word) {
  return line.compare(0, std::strlen(word), word) == 0;
}

void PrintPattern() {
  std::printf("pattern amplitude=%s frequency=%s damping=%s symmetry=%d "
              "x=%s y=%s color=0x%06" PRIX32 "\n",
              RealText(Renderer.Amplitude).c_str(),
              RealText(Renderer.Frequency).c_str(),
              RealText(Renderer.Damping).c_str(), Renderer.Symmetry,
              RealText(Renderer.PosX).c_str(), RealText(Renderer.PosY).c_str(),
              static_cast<std::uint32_t>(Renderer.PenColor));
}

// Only the renderer's drawing calls are traced; the pattern line follows
// the clear because the clear is the last thing a new pattern does.
void PrintCall(const std::string &line, void *context) {
  const Options &options = *static_cast<const Options *>(context);
  const bool drawing = StartsWith(line, "SetPixel ");
  if (drawing && options.quiet) {
    return;
  }
  if (drawing || StartsWith(line, "GetClientRect ") ||
      StartsWith(line, "GetDC ") || StartsWith(line, "ReleaseDC ") ||
      StartsWith(line, "PatBlt ")) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
  }
  if (StartsWith(line, "PatBlt ")) {
    PrintPattern();
  }
}

void PrintState() {
  std::printf("state count=%" PRId32 " x=%s y=%s\n", Renderer.PointCount,
              RealText(Renderer.PosX).c_str(), RealText(Renderer.PosY).c_str());
}

// A full-screen run draws into a stand-in for the saver window covering the
// screen; a preview run into a window of the preview's size.
HWND MakeTarget(const Options &options) {
  recording::SetScreenSize(static_cast<int>(options.width),
                           static_cast<int>(options.height));
  if (options.preview) {
    return recording::AddForeignWindow(static_cast<int>(options.previewWidth),
                                       static_cast<int>(options.previewHeight),
                                       "Preview");
  }
  return recording::AddForeignWindow(static_cast<int>(options.width),
                                     static_cast<int>(options.height),
                                     "Vorlantis");
}

} // namespace

int main(int argc, char **argv) {
  Options options = ParseOptions(argc, argv);
  static char buffer[1 << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);

  recording::Reset();
  recording::SetTimeOfDay(options.seed);
  const HWND target = MakeTarget(options);
  recording::SetLogging(false);
  recording::SetSink(PrintCall, &options);

  Renderer.SaverMode = options.preview ? "P" : "S";
  StartSaver(target, static_cast<std::int32_t>(options.width),
             static_cast<std::int32_t>(options.height));
  Animation animation;
  if (!options.webp.empty() && !StartAnimation(animation, target)) {
    std::fprintf(stderr,
                 "vorlantis-trace: --webp: the drawing area is empty\n");
    return 1;
  }
  // A trace that cannot be written ends early rather than running on for
  // hours.
  for (std::uint64_t step = 0; step < options.points; ++step) {
    PlotNextPoint();
    if (options.state && !options.quiet) {
      PrintState();
    }
    AnimatePoint(animation);
    if (step % 65536 == 0 && std::ferror(stdout) != 0) {
      break;
    }
  }
  StopSaver();
  recording::SetSink(nullptr, nullptr);

  // A run cut short leaves its pictures unwritten, so that any old files
  // stay as they were.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr,
                 "vorlantis-trace: cannot write the trace to standard "
                 "output: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    WebPAnimEncoderDelete(animation.encoder);
    return 1;
  }
  int status = options.png.empty() ? 0 : SavePicture(options, target);
  if (animation.encoder != nullptr &&
      !FinishAnimation(animation, options.webp.c_str())) {
    status = 1;
  }
  return status;
}

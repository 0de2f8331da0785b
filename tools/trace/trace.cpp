// vorlantis-trace: runs the pattern renderer on the recording driver and
// prints what it does, one line per event, so that runs can be compared and
// recomputed outside the program.
#include <cinttypes>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include "recording.h"
#include "renderer.h"

namespace {

constexpr int UsageError = 2;
constexpr long MaxSide = 16384;
// The saver grows a pattern of 200000 points in about a second on X11; at 25
// frames a second the animation keeps that pace.
constexpr std::uint64_t PointsPerFrame = 8000;
constexpr int FrameMilliseconds = 40;
// A million frames, eleven hours, keeps every timestamp in range.
constexpr std::uint64_t MaxAnimatedPoints = 1000000 * PointsPerFrame;

struct Options {
  std::uint32_t seed = 0;
  long width = 640;
  long height = 480;
  bool preview = false;
  long previewWidth = 0;
  long previewHeight = 0;
  std::uint64_t points = 200000;
  bool state = false;
  bool quiet = false;
  std::string png;
  std::string webp;
};

[[noreturn]] void Fail(const char *option, const char *problem) {
  std::fprintf(stderr, "vorlantis-trace: %s: %s\n", option, problem);
  std::exit(UsageError);
}

// Decimal digits only, no sign, at most `limit`.
bool ReadCount(const char *text, std::uint64_t limit, std::uint64_t &value) {
  if (*text == '\0') {
    return false;
  }
  std::uint64_t result = 0;
  for (const char *digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') {
      return false;
    }
    result = result * 10 + static_cast<std::uint64_t>(*digit - '0');
    if (result > limit) {
      return false;
    }
  }
  value = result;
  return true;
}

void ReadSize(const char *option, const char *text, long &width, long &height) {
  const char *cross = std::strchr(text, 'x');
  if (cross == nullptr) {
    Fail(option, "expected WIDTHxHEIGHT");
  }
  const std::string left(text, cross);
  std::uint64_t w = 0;
  std::uint64_t h = 0;
  if (!ReadCount(left.c_str(), MaxSide, w) ||
      !ReadCount(cross + 1, MaxSide, h)) {
    Fail(option, "expected WIDTHxHEIGHT, each 0 to 16384");
  }
  width = static_cast<long>(w);
  height = static_cast<long>(h);
}

const char *ValueOf(int argc, char **argv, int &index) {
  if (index + 1 >= argc) {
    Fail(argv[index], "missing value");
  }
  ++index;
  return argv[index];
}

Options ParseOptions(int argc, char **argv) {
  Options options;
  for (int index = 1; index < argc; ++index) {
    const std::string option = argv[index];
    std::uint64_t number = 0;
    if (option == "--seed") {
      if (!ReadCount(ValueOf(argc, argv, index), 86399999, number)) {
        Fail("--seed", "expected milliseconds since midnight, 0 to 86399999");
      }
      options.seed = static_cast<std::uint32_t>(number);
    } else if (option == "--size") {
      ReadSize("--size", ValueOf(argc, argv, index), options.width,
               options.height);
    } else if (option == "--preview") {
      options.preview = true;
      ReadSize("--preview", ValueOf(argc, argv, index), options.previewWidth,
               options.previewHeight);
    } else if (option == "--points") {
      if (!ReadCount(ValueOf(argc, argv, index), 1000000000000ULL, number)) {
        Fail("--points", "expected a count, 0 to 1000000000000");
      }
      options.points = number;
    } else if (option == "--state") {
      options.state = true;
    } else if (option == "--quiet") {
      options.quiet = true;
    } else if (option == "--png") {
      options.png = ValueOf(argc, argv, index);
      if (options.png.empty()) {
        Fail("--png", "expected a file name");
      }
    } else if (option == "--webp") {
      options.webp = ValueOf(argc, argv, index);
      if (options.webp.empty()) {
        Fail("--webp", "expected a file name");
      }
    } else {
      Fail(argv[index], "unknown option");
    }
  }
  if (!options.webp.empty() && options.points > MaxAnimatedPoints) {
    Fail("--webp", "at most 8000000000 points");
  }
  return options;
}

bool StartsWith(const std::string &line, const char *word) {
  return line.compare(0, std::strlen(word), word) == 0;
}

void PrintPattern() {
  std::printf("pattern amplitude=%La frequency=%La damping=%La symmetry=%d "
              "x=%La y=%La color=0x%06" PRIX32 "\n",
              Renderer.Amplitude, Renderer.Frequency, Renderer.Damping,
              Renderer.Symmetry, Renderer.PosX, Renderer.PosY,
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
  std::printf("state count=%" PRId32 " x=%La y=%La\n", Renderer.PointCount,
              Renderer.PosX, Renderer.PosY);
}

// The window's framebuffer as rows of red, green and blue bytes.
std::vector<std::uint8_t> FramebufferRgb(HWND window, int width, int height) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3 *
                                static_cast<std::size_t>(height));
  std::size_t at = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF pixel = recording::Pixel(window, x, y);
      rgb[at++] = static_cast<std::uint8_t>(pixel & 0xFF);
      rgb[at++] = static_cast<std::uint8_t>((pixel >> 8) & 0xFF);
      rgb[at++] = static_cast<std::uint8_t>((pixel >> 16) & 0xFF);
    }
  }
  return rgb;
}

// libpng reports errors by jumping; this function owns no C++ objects, so
// the jump skips no destructor.
bool WritePng(const char *path, png_bytep rgb, png_uint_32 width,
              png_uint_32 height) {
  FILE *file = std::fopen(path, "wb");
  if (file == nullptr) {
    return false;
  }
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < height; ++y) {
    png_write_row(png, rgb + static_cast<std::size_t>(y) * width * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

int SavePicture(const Options &options, HWND window) {
  const int width = recording::FramebufferWidth(window);
  const int height = recording::FramebufferHeight(window);
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "vorlantis-trace: --png: the drawing area is empty\n");
    return 1;
  }
  std::vector<std::uint8_t> rgb = FramebufferRgb(window, width, height);
  if (!WritePng(options.png.c_str(), rgb.data(),
                static_cast<png_uint_32>(width),
                static_cast<png_uint_32>(height))) {
    std::fprintf(stderr, "vorlantis-trace: --png: cannot write %s\n",
                 options.png.c_str());
    return 1;
  }
  return 0;
}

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

bool StartAnimation(Animation &animation, HWND window) {
  animation.window = window;
  animation.width = recording::FramebufferWidth(window);
  animation.height = recording::FramebufferHeight(window);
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

// Lossless, so every point stays the one pixel the saver drew.
void AddFrame(Animation &animation) {
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) {
    animation.failed = true;
    return;
  }
  config.lossless = 1;
  picture.use_argb = 1;
  picture.width = animation.width;
  picture.height = animation.height;
  const std::vector<std::uint8_t> rgb =
      FramebufferRgb(animation.window, animation.width, animation.height);
  if (!WebPPictureImportRGB(&picture, rgb.data(), animation.width * 3) ||
      !WebPAnimEncoderAdd(animation.encoder, &picture,
                          animation.frames * FrameMilliseconds, &config)) {
    animation.failed = true;
  }
  WebPPictureFree(&picture);
  ++animation.frames;
  animation.pointsInFrame = 0;
}

void AnimatePoint(Animation &animation) {
  if (animation.encoder == nullptr) {
    return;
  }
  ++animation.pointsInFrame;
  if (animation.pointsInFrame == PointsPerFrame) {
    AddFrame(animation);
  }
}

bool WriteFile(const char *path, const WebPData &data) {
  FILE *file = std::fopen(path, "wb");
  if (file == nullptr) {
    return false;
  }
  const bool written = std::fwrite(data.bytes, 1, data.size, file) == data.size;
  return std::fclose(file) == 0 && written;
}

// The last frame lasts as long as the others before the animation loops.
bool FinishAnimation(Animation &animation, const char *path) {
  if (animation.pointsInFrame > 0 || animation.frames == 0) {
    AddFrame(animation);
  }
  WebPData data;
  WebPDataInit(&data);
  const bool assembled =
      !animation.failed &&
      WebPAnimEncoderAdd(animation.encoder, nullptr,
                         animation.frames * FrameMilliseconds, nullptr) &&
      WebPAnimEncoderAssemble(animation.encoder, &data);
  const bool written = assembled && WriteFile(path, data);
  WebPDataClear(&data);
  WebPAnimEncoderDelete(animation.encoder);
  animation.encoder = nullptr;
  return written;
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
  for (std::uint64_t step = 0; step < options.points; ++step) {
    PlotNextPoint();
    if (options.state && !options.quiet) {
      PrintState();
    }
    AnimatePoint(animation);
  }
  StopSaver();
  recording::SetSink(nullptr, nullptr);

  int status = options.png.empty() ? 0 : SavePicture(options, target);
  if (animation.encoder != nullptr &&
      !FinishAnimation(animation, options.webp.c_str())) {
    std::fprintf(stderr, "vorlantis-trace: --webp: cannot write %s\n",
                 options.webp.c_str());
    status = 1;
  }
  if (std::fflush(stdout) != 0) {
    return 1;
  }
  return status;
}

// vorlantis-trace: runs the pattern renderer on the recording driver and
// prints what it does, one line per event, so that runs can be compared and
// recomputed outside the program.
#include <cerrno>
#include <cinttypes>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <limits.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include "real_text.h"
#include "recording.h"
#include "renderer.h"

namespace {

constexpr int UsageError = 2;
constexpr long MaxSide = 16384;
// The largest side a WebP image may have.
constexpr long MaxWebpSide = 16383;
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

const char *const Usage =
    "usage: vorlantis-trace [--seed MS] [--size WxH] [--preview WxH] "
    "[--points N]\n"
    "                       [--state] [--quiet] [--png FILE] [--webp FILE]\n"
    "\n"
    "Runs the pattern renderer on a recording of the platform and prints its\n"
    "drawing calls, one line each, with every pattern's parameters.\n"
    "\n"
    "  --seed MS      milliseconds since midnight that seed the run, 0 to\n"
    "                 86399999 (default 0)\n"
    "  --size WxH     the screen's size, each side 0 to 16384 (default "
    "640x480)\n"
    "  --preview WxH  a preview into a window of this size, each side 0 to "
    "16384;\n"
    "                 one at least the screen's size draws at the "
    "full-screen\n"
    "                 scale (default: a full-screen run)\n"
    "  --points N     points to plot, 0 to 1000000000000 (default 200000)\n"
    "  --state        after every point, a line with the count and the orbit\n"
    "                 point\n"
    "  --quiet        no SetPixel and no state lines: only the other calls "
    "and\n"
    "                 the pattern lines\n"
    "  --png FILE     the picture at the end, as a PNG\n"
    "  --webp FILE    the drawing as it grows, as a lossless WebP animation "
    "that\n"
    "                 loops: a frame every 8000 points, 25 frames a second; "
    "at\n"
    "                 most 16383 pixels a side and 8000000000 points\n"
    "  -h, --help     this text\n"
    "\n"
    "Exit status: 0 done, 1 a file or the output could not be written, 2 a "
    "bad\n"
    "option.\n";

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

// Each file option once: a second would silently replace the first.
void ReadFileName(const char *option, const char *text, std::string &name) {
  if (!name.empty()) {
    Fail(option, "given twice");
  }
  name = text;
  if (name.empty()) {
    Fail(option, "expected a file name");
  }
}

// The file a name stands for, existing or not: its folder resolved, so that
// two spellings of one place compare equal.
std::string Resolved(const std::string &name) {
  char path[PATH_MAX];
  if (realpath(name.c_str(), path) != nullptr) {
    return path;
  }
  const std::size_t slash = name.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : name.substr(0, slash + 1);
  const std::string base =
      slash == std::string::npos ? name : name.substr(slash + 1);
  if (realpath(folder.c_str(), path) == nullptr) {
    return name;
  }
  return std::string(path) + "/" + base;
}

bool SameFile(const std::string &first, const std::string &second) {
  struct stat a;
  struct stat b;
  if (stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  }
  return Resolved(first) == Resolved(second);
}

// Refuses files that would overwrite each other, and a drawing larger than
// WebP can hold: the preview window's size, or the screen's.
void CheckOutputs(const Options &options) {
  if (!options.png.empty() && !options.webp.empty() &&
      SameFile(options.png, options.webp)) {
    Fail("--webp", "names the same file as --png");
  }
  if (options.webp.empty()) {
    return;
  }
  const long width = options.preview ? options.previewWidth : options.width;
  const long height = options.preview ? options.previewHeight : options.height;
  if (width > MaxWebpSide || height > MaxWebpSide) {
    Fail(options.preview ? "--preview" : "--size",
         "WebP holds at most 16383 pixels a side");
  }
  if (options.points > MaxAnimatedPoints) {
    Fail("--webp", "at most 8000000000 points");
  }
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
      ReadFileName("--png", ValueOf(argc, argv, index), options.png);
    } else if (option == "--webp") {
      ReadFileName("--webp", ValueOf(argc, argv, index), options.webp);
    } else if (option == "--help" || option == "-h") {
      std::fputs(Usage, stdout);
      std::exit(std::fflush(stdout) == 0 ? 0 : 1);
    } else {
      Fail(argv[index], "unknown option");
    }
  }
  CheckOutputs(options);
  return options;
}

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

// Where a file goes while it is written. A regular file, or a new one, is
// written to a temporary file beside it and renamed into place once whole,
// so that a failure leaves any old file as it was; a device or a pipe is
// written directly, as no rename can reach it.
struct Output {
  const char *option = "";
  std::string name;    // as the user gave it
  std::string target;  // what the finished file is renamed to
  std::string writing; // what is written: target, or the temporary file
  FILE *file = nullptr;
  bool direct = false;
  std::string failure; // why it failed, once it has
};

void OutputFailed(Output &output, int error) {
  if (output.failure.empty()) {
    output.failure = std::strerror(error != 0 ? error : EIO);
  }
}

bool OpenOutput(Output &output, const char *option, const std::string &name) {
  output.option = option;
  output.name = name;
  output.target = name;
  const mode_t mask = umask(0);
  umask(mask);
  mode_t mode = 0666 & ~mask;
  struct stat existing;
  if (stat(name.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) {
      output.direct = true;
      output.writing = name;
      output.file = std::fopen(name.c_str(), "wb");
      if (output.file == nullptr) {
        OutputFailed(output, errno);
      }
      return output.file != nullptr;
    }
    // Beside the file a link points to, which is what gets replaced.
    output.target = Resolved(name);
    mode = existing.st_mode & 07777;
  }
  const std::size_t slash = output.target.rfind('/');
  const std::string folder = slash == std::string::npos
                                 ? std::string()
                                 : output.target.substr(0, slash + 1);
  output.writing =
      folder + "." +
      output.target.substr(slash == std::string::npos ? 0 : slash + 1) +
      ".XXXXXX";
  const int descriptor = mkstemp(&output.writing[0]);
  if (descriptor < 0) {
    OutputFailed(output, errno);
    return false;
  }
  fchmod(descriptor, mode);
  output.file = fdopen(descriptor, "wb");
  if (output.file == nullptr) {
    OutputFailed(output, errno);
    close(descriptor);
    unlink(output.writing.c_str());
    return false;
  }
  return true;
}

// Closes the file and puts it in place if everything was written; says
// what failed otherwise.
bool CloseOutput(Output &output, bool written) {
  if (std::fflush(output.file) != 0 || std::ferror(output.file) != 0) {
    OutputFailed(output, errno);
    written = false;
  }
  if (std::fclose(output.file) != 0) {
    OutputFailed(output, errno);
    written = false;
  }
  output.file = nullptr;
  if (!written && output.failure.empty()) {
    OutputFailed(output, EIO);
  }
  if (!output.direct) {
    if (written &&
        std::rename(output.writing.c_str(), output.target.c_str()) != 0) {
      OutputFailed(output, errno);
      written = false;
    }
    if (!written) {
      unlink(output.writing.c_str());
    }
  }
  if (!written) {
    std::fprintf(stderr, "vorlantis-trace: %s: cannot write %s: %s\n",
                 output.option, output.name.c_str(), output.failure.c_str());
  }
  return written;
}

// libpng's own handlers would print their messages beside ours; these keep
// the cause for our one line instead.
struct PngSink {
  FILE *file = nullptr;
  int error = 0;
  const char *message = nullptr;
};

[[noreturn]] void PngError(png_structp png, png_const_charp message) {
  static_cast<PngSink *>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngWrite(png_structp png, png_bytep bytes, png_size_t length) {
  PngSink &sink = *static_cast<PngSink *>(png_get_io_ptr(png));
  if (std::fwrite(bytes, 1, length, sink.file) != length) {
    sink.error = errno != 0 ? errno : EIO;
    png_error(png, "write");
  }
}

void PngFlush(png_structp) {}

// libpng reports errors by jumping; this function owns no C++ objects, so
// the jump skips no destructor.
bool WritePng(PngSink &sink, png_bytep rgb, png_uint_32 width,
              png_uint_32 height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink,
                                            PngError, PngWarning);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, PngWrite, PngFlush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < height; ++y) {
    png_write_row(png, rgb + static_cast<std::size_t>(y) * width * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

int SavePicture(const Options &options, HWND window) {
  const int width = recording::FramebufferWidth(window);
  const int height = recording::FramebufferHeight(window);
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "vorlantis-trace: --png: the drawing area is empty\n");
    return 1;
  }
  std::vector<std::uint8_t> rgb = FramebufferRgb(window, width, height);
  Output output;
  if (!OpenOutput(output, "--png", options.png)) {
    std::fprintf(stderr, "vorlantis-trace: --png: cannot write %s: %s\n",
                 options.png.c_str(), output.failure.c_str());
    return 1;
  }
  PngSink sink;
  sink.file = output.file;
  const bool written =
      WritePng(sink, rgb.data(), static_cast<png_uint_32>(width),
               static_cast<png_uint_32>(height));
  if (!written) {
    if (sink.error != 0) {
      OutputFailed(output, sink.error);
    } else if (output.failure.empty()) {
      output.failure = sink.message != nullptr ? sink.message : "libpng failed";
    }
  }
  return CloseOutput(output, written) ? 0 : 1;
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
    OutputFailed(output, errno);
  }
  return CloseOutput(output, written);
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
  if (!assembled) {
    std::fprintf(stderr,
                 "vorlantis-trace: --webp: cannot encode the animation\n");
  }
  const bool written = assembled && WriteWebp(path, data);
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

// The PNG file of the trace tool, over libpng.
#include "png_picture.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

#include "framebuffer.h"
#include "output_file.h"
#include "recording.h"

namespace trace {

namespace {

// libpng's own handlers would print their messages beside ours; these keep
// the cause for our one line instead.
struct PngSink {
  FILE *file = nullptr;
  // The errno of a failed write, or 0 when the failure came from libpng itself.
  int error = 0;
  const char *message = nullptr;
};

// libpng requires that an error handler not return; the jump lands at the setjmp in WritePng.
[[noreturn]] void PngError(png_structp png, png_const_charp message) {
  static_cast<PngSink *>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngWrite(png_structp png, png_bytep bytes, png_size_t length) {
  PngSink &sink = *static_cast<PngSink *>(png_get_io_ptr(png));
  if (std::fwrite(bytes, 1, length, sink.file) != length) {
    // Never left at 0, since SavePicture takes a nonzero value to mean that the write failed. It
    // is set before png_error, which does not come back.
    sink.error = errno != 0 ? errno : EIO;
    png_error(png, "write");
  }
}

// Nothing to do per call, as CloseOutput flushes the file.
void PngFlush(png_structp) {}

// libpng reports errors by jumping; this function owns no C++ objects, so
// the jump skips no destructor.
bool WritePng(PngSink &sink, png_bytep rgb, png_uint_32 width,
              png_uint_32 height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink,
                                            PngError, PngWarning);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  // setjmp gives 0 when first called and nonzero after an error, which then shares the cleanup
  // with a failed creation. Neither png nor info is changed after this point, so both still hold
  // their values after a jump.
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
    // Rows are packed without padding: at width 640, row 2 starts at byte 3840.
    png_write_row(png, rgb + static_cast<std::size_t>(y) * width * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

} // namespace

int SavePicture(const Options &options, HWND window) {
  const int width = recording::FramebufferWidth(window);
  const int height = recording::FramebufferHeight(window);
  // Tested before the output is opened, so an empty area touches no file.
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "vorlantis-trace: --png: the drawing area is empty\n");
    return 1;
  }
  std::vector<std::uint8_t> rgb = FramebufferRgb(window, width, height);
  Output output;
  if (!OpenOutput(output, "--png", options.png)) {
    // Printed here because CloseOutput, which reports later failures, needs an open file.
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
    // The errno goes first, as libpng's message for a failed write would be just "write".
    if (sink.error != 0) {
      OutputFailed(output, sink.error);
    } else if (output.failure.empty()) {
      output.failure = sink.message != nullptr ? sink.message : "libpng failed";
    }
  }
  // Called after a failure too: it closes the file, removes a temporary one and prints the cause.
  return CloseOutput(output, written) ? 0 : 1;
}

} // namespace trace

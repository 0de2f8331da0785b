// Output files written beside their target and renamed into place.
#include "output_file.h"

#include <cerrno>
#include <cstring>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trace {

namespace {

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

} // namespace

bool SameFile(const std::string &first, const std::string &second) {
  struct stat a;
  struct stat b;
  if (stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  }
  return Resolved(first) == Resolved(second);
}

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

} // namespace trace

// Output files written beside their target and renamed into place.
#include "output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trace {

namespace {

// As many links as the kernel follows in one name before it gives up.
constexpr int MaxLinks = 40;

// The names between the slashes of `path`, last first, so that the next one
// to take is at the back.
void PushComponents(std::vector<std::string> &pending,
                    const std::string &path) {
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    components.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  pending.insert(pending.end(), components.rbegin(), components.rend());
}

// From a resolved folder to the one above it. The root is its own parent;
// where the working folder is gone, names stay relative to it.
void GoUp(std::string &done) {
  const std::size_t slash = done.rfind('/');
  if (done == "." || (slash != std::string::npos &&
                      done.compare(slash + 1, std::string::npos, "..") == 0)) {
    done += "/..";
  } else {
    done.erase(std::min(slash, done.size()));
  }
}

// The absolute name of the file `name` stands for, every link on the way
// followed, a dangling one too: its text is read against its own folder,
// so that two names of one file compare equal whether the file exists yet
// or not. Past the first missing folder the rest is taken as written, as
// nothing can be created there anyway. False, with errno set, for a chain
// of links the kernel would refuse too, or a folder's name.
bool Resolve(const std::string &name, std::string &resolved) {
  // A name ending in a slash is a folder's, which no file can take.
  if (!name.empty() && name.back() == '/') {
    errno = EISDIR;
    return false;
  }
  std::string done;
  if (name.empty() || name[0] != '/') {
    char folder[PATH_MAX];
    const bool known = getcwd(folder, sizeof folder) != nullptr;
    done = !known ? "." : folder[1] == '\0' ? "" : folder;
  }
  std::vector<std::string> pending;
  PushComponents(pending, name);
  int links = 0;
  while (!pending.empty()) {
    const std::string component = pending.back();
    pending.pop_back();
    if (component.empty() || component == ".") {
      continue;
    }
    if (component == "..") {
      GoUp(done);
      continue;
    }
    const std::string next = done + "/" + component;
    char text[PATH_MAX];
    const ssize_t length = readlink(next.c_str(), text, sizeof text);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) {
      done = next;
      continue;
    }
    if (++links > MaxLinks) {
      errno = ELOOP;
      return false;
    }
    if (text[0] == '/') {
      done.clear();
    }
    PushComponents(pending,
                   std::string(text, static_cast<std::size_t>(length)));
  }
  resolved = done.empty() ? "/" : done;
  return true;
}

// The folder part of a resolved name, with its slash.
std::string FolderOf(const std::string &resolved) {
  return resolved.substr(0, resolved.rfind('/') + 1);
}

// Records why the output failed, the first time, naming the step.
void StepFailed(Output &output, const std::string &step, int error) {
  if (output.failure.empty()) {
    output.failure = step + ": " + std::strerror(error != 0 ? error : EIO);
  }
}

} // namespace

bool SameFile(const std::string &first, const std::string &second) {
  std::string a;
  std::string b;
  if (!Resolve(first, a) || !Resolve(second, b)) {
    return false;
  }
  struct stat fileA;
  struct stat fileB;
  if (stat(a.c_str(), &fileA) == 0 && stat(b.c_str(), &fileB) == 0) {
    return fileA.st_dev == fileB.st_dev && fileA.st_ino == fileB.st_ino;
  }
  // One of them is still to be made: the same name in the same folder,
  // which a bind mount may reach by two paths.
  const std::size_t slashA = a.rfind('/');
  const std::size_t slashB = b.rfind('/');
  if (a.compare(slashA, std::string::npos, b, slashB, std::string::npos) != 0) {
    return false;
  }
  struct stat folderA;
  struct stat folderB;
  if (stat(FolderOf(a).c_str(), &folderA) == 0 &&
      stat(FolderOf(b).c_str(), &folderB) == 0) {
    return folderA.st_dev == folderB.st_dev && folderA.st_ino == folderB.st_ino;
  }
  return a == b;
}

void OutputFailed(Output &output, int error) {
  if (output.failure.empty()) {
    output.failure = std::strerror(error != 0 ? error : EIO);
  }
}

bool OpenOutput(Output &output, const char *option, const std::string &name) {
  output.option = option;
  output.name = name;
  const mode_t mask = umask(0);
  umask(mask);
  mode_t mode = 0666 & ~mask;
  struct stat existing;
  if (stat(name.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode)) {
      output.direct = true;
      output.writing = name;
      output.target = name;
      output.file = std::fopen(name.c_str(), "wb");
      if (output.file == nullptr) {
        OutputFailed(output, errno);
      }
      return output.file != nullptr;
    }
    mode = existing.st_mode & 07777;
  }
  // Beside the file a link points to, dangling or not, which is what gets
  // replaced or made; the link itself stays.
  if (!Resolve(name, output.target)) {
    OutputFailed(output, errno);
    return false;
  }
  const std::string folder = FolderOf(output.target);
  output.writing =
      folder + "." + output.target.substr(folder.size()) + ".XXXXXX";
  const int descriptor = mkstemp(&output.writing[0]);
  if (descriptor < 0) {
    StepFailed(output, "cannot create a file in " + folder, errno);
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
      StepFailed(output, "cannot put it in place of " + output.target, errno);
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

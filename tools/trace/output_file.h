// Output files that never leave half a file behind, and telling whether two
// names are one file.
#pragma once

#include <cstdio>
#include <string>

namespace trace {

// Where a file goes while it is written. A regular file, or a new one, is
// written to a temporary file beside it (beside the file a link names, even
// one not made yet) and renamed into place once whole,
// so that a failure leaves any old file as it was; a device or a pipe is
// written directly, as no rename can reach it.
struct Output {
  const char *option = "";
  std::string name;    // as the user gave it
  std::string target;  // what the finished file is renamed to
  std::string writing; // what is written: target, or the temporary file
  FILE *file = nullptr;
  bool direct = false;
  std::string failure; // why it failed, once it has, and at which step
};

// Records why the output failed, the first time: `error` is an errno.
void OutputFailed(Output &output, int error);
// Opens the file for `option`; false, with the cause in `failure`, when it
// cannot.
bool OpenOutput(Output &output, const char *option, const std::string &name);
// Closes the file and puts it in place if everything was written; says
// what failed otherwise.
bool CloseOutput(Output &output, bool written);

// Whether the two names stand for one file, existing or not, through any
// symbolic links on the way, dangling ones too.
bool SameFile(const std::string &first, const std::string &second);

} // namespace trace

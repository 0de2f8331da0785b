// The little the saver asks of the C++ runtime library, supplied here so that
// the library's exception machinery, demangler and thread support never enter
// vorlantis.scr: memory comes straight from the C runtime, and every failure
// the library would report by throwing ends the program with one line.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Nothing in the saver catches, so a throw could only have ended the run.
[[noreturn]] void EndWithFailure(const char *what) {
  std::fputs("vorlantis: ", stderr);
  std::fputs(what, stderr);
  std::fputs("\n", stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

} // namespace

void *operator new(std::size_t size) {
  void *memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) {
    EndWithFailure("out of memory");
  }
  return memory;
}

void operator delete(void *memory) noexcept { std::free(memory); }

void operator delete(void *memory, std::size_t) noexcept { std::free(memory); }

// The hooks through which the library's containers and strings report a
// failure; a use outside these makes the library's own set collide at link.
namespace std {

void __throw_bad_alloc() { EndWithFailure("out of memory"); }

void __throw_bad_array_new_length() { EndWithFailure("out of memory"); }

void __throw_length_error(const char *what) { EndWithFailure(what); }

void __throw_logic_error(const char *what) { EndWithFailure(what); }

void __throw_out_of_range(const char *what) { EndWithFailure(what); }

void __throw_out_of_range_fmt(const char *what, ...) { EndWithFailure(what); }

} // namespace std

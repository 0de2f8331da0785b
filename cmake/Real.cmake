# The renderer's number type. Where long double is the x87's extended format
# it is the type itself; elsewhere the software extended real, which gives
# the same bits. VORLANTIS_SOFT_REAL forces the software type on the x87 too,
# so that its builds can be compared with the native one on one machine.
option(VORLANTIS_SOFT_REAL
  "Compute the renderer's reals in software even where long double is the x87's (for tests)" OFF)

include(CheckCXXSourceCompiles)
check_cxx_source_compiles([=[
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "not the x87 format");
int main() { return 0; }
]=] VORLANTIS_X87_LONG_DOUBLE)

# The software type computes with 128-bit integers: every 64-bit compiler
# has them, the 32-bit x87 builds (the .scr, i386) need no software type.
check_cxx_source_compiles([=[
unsigned __int128 wide = 1;
int main() { return static_cast<int>(wide >> 64); }
]=] VORLANTIS_HAS_INT128)

if(VORLANTIS_SOFT_REAL OR NOT VORLANTIS_X87_LONG_DOUBLE)
  set(VORLANTIS_REAL_IN_SOFTWARE ON)
else()
  set(VORLANTIS_REAL_IN_SOFTWARE OFF)
endif()
message(STATUS "Renderer reals in software: ${VORLANTIS_REAL_IN_SOFTWARE}")

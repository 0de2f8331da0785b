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

if(VORLANTIS_SOFT_REAL OR NOT VORLANTIS_X87_LONG_DOUBLE)
  set(VORLANTIS_REAL_IN_SOFTWARE ON)
else()
  set(VORLANTIS_REAL_IN_SOFTWARE OFF)
endif()
message(STATUS "Renderer reals in software: ${VORLANTIS_REAL_IN_SOFTWARE}")

// A real as text, the way glibc's printf prints an x87 long double with %La
// (0xc.90fdaa22168c235p-1), whichever type Real is, so that a trace reads
// the same on every processor.
#pragma once

#include <string>

#include "real.h"

std::string RealText(long double value);
#if defined(__SIZEOF_INT128__)
std::string RealText(SoftReal value);
#endif

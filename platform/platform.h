// The one seam between Vorlantis and the window system. Renderer and host
// include only this; the build decides which backend supplies the calls.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include "win32.h"
#endif

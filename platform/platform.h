// The one seam between Vorlantis and the window system. Renderer and host
// include only this; the build decides what supplies the calls: Win32 itself,
// or our core over the driver a program binds.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include "win32.h"
#endif

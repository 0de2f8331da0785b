// Every entry of core::Driver, declared once for all drivers, and the
// record filled with them by name. A driver's private header includes this
// file inside the driver's own namespace; the driver's files define the
// functions, and its driver.cpp makes its record with DriverRecord. What
// each entry must do is said beside the field, in driver.h.
//
// No include guard, on purpose: each driver's namespace gets its own
// declarations. driver.h must be included first, outside any namespace.

bool Open();
void ScreenSize(int *width, int *height);
bool MonitorOf(core::NativeWindow window, RECT *monitor);
core::NativeWindow CreateWindow(const core::WindowSpec &spec);
void DestroyWindow(core::NativeWindow window);
bool WindowExists(core::NativeWindow window);
bool ShowWindow(core::NativeWindow window, bool show, bool takeInput);
core::NativeWindow SetParent(core::NativeWindow child,
                             core::NativeWindow parent);
core::NativeWindow FindWindow(const char *className, const char *title);
bool ClientSize(core::NativeWindow window, int *width, int *height);
void PumpEvents();
void ShowPointer(bool shown);
HDC GetDC(core::NativeWindow window);
int ReleaseDC(core::NativeWindow window, HDC dc);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
bool FillRect(HDC dc, int x, int y, int width, int height, COLORREF color);
int MessageBox(core::NativeWindow owner, const char *text, const char *caption,
               UINT flags);
bool ClaimGuard(const char *name);
bool GuardHeld(const char *name);

// The record of the entries above, in the field order of core::Driver. A
// field left out here fails the build (missing initialisers are errors),
// and core::Bind refuses a record with an empty entry at start-up.
constexpr core::Driver DriverRecord(const char *name) {
  return {
      .name = name,
      .Open = Open,
      .ScreenSize = ScreenSize,
      .MonitorOf = MonitorOf,
      .CreateWindow = CreateWindow,
      .DestroyWindow = DestroyWindow,
      .WindowExists = WindowExists,
      .ShowWindow = ShowWindow,
      .SetParent = SetParent,
      .FindWindow = FindWindow,
      .ClientSize = ClientSize,
      .PumpEvents = PumpEvents,
      .ShowPointer = ShowPointer,
      .GetDC = GetDC,
      .ReleaseDC = ReleaseDC,
      .SetPixel = SetPixel,
      .FillRect = FillRect,
      .MessageBox = MessageBox,
      .ClaimGuard = ClaimGuard,
      .GuardHeld = GuardHeld,
  };
}

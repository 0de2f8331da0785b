// Process services in the model: the command line and the time of day the
// tests set, and a fixed instance.
#include "recording_layer.h"

using namespace recording::model;

void WINAPI GetSystemTime(LPSYSTEMTIME time) {
  Record("GetSystemTime");
  const std::uint32_t ms = TheWorld.timeOfDay;
  // A fixed day (Monday, 1 January 2024): only the time of day matters.
  time->wYear = 2024;
  time->wMonth = 1;
  time->wDayOfWeek = 1;
  time->wDay = 1;
  time->wHour = static_cast<WORD>(ms / 3600000);
  time->wMinute = static_cast<WORD>(ms / 60000 % 60);
  time->wSecond = static_cast<WORD>(ms / 1000 % 60);
  time->wMilliseconds = static_cast<WORD>(ms % 1000);
}

LPSTR WINAPI GetCommandLineA(void) {
  Record("GetCommandLineA");
  return TheWorld.commandLine.data();
}

HINSTANCE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  Record("GetModuleHandleA %s", LogText(moduleName).c_str());
  return HandleOf<HINSTANCE>(0x400000);
}

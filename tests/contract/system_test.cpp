// The cursor counter, the screen size and the clock.
#include "contract.h"

namespace contract {
namespace {

// Days since 1970-01-01 of a date in the Gregorian calendar.
std::int64_t DaysSinceEpoch(int year, int month, int day) {
  // Counts years from March, so that a leap day falls at the end; January and February belong to
  // the year before.
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so 399 is taken off a negative year to round down: year -1 is
  // in era -1.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  // With March as month 0, the fraction gives the days before a month: April is (153 + 2) / 5 =
  // 31.
  const std::int64_t dayOfYear =
      (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra =
      yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days. 1970-01-01 becomes year 1969, era 4, day 135080 of it:
  // 584388 + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

std::string SystemTimeAgainstTheClock() {
  SYSTEMTIME now = {};
  GetSystemTime(&now);
  const bool inRange = now.wMonth >= 1 && now.wMonth <= 12 && now.wDay >= 1 &&
                       now.wDay <= 31 && now.wHour < 24 && now.wMinute < 60 &&
                       now.wSecond < 60 && now.wMilliseconds < 1000;
  // Day 0 gives (0 + 11) % 7 = 4 below; adding 11 rather than 4 keeps the sum positive for days
  // before 1970.
  const std::int64_t days = DaysSinceEpoch(now.wYear, now.wMonth, now.wDay);
  // 1970-01-01 was a Thursday (4).
  const bool weekday = (days % 7 + 11) % 7 == now.wDayOfWeek;
  const std::int64_t seconds =
      days * 86400 + now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
  // The two clocks are read one after the other, so a second may turn in between; hence the
  // leeway.
  const std::int64_t off = seconds - Now();
  return Said("inRange", inRange) + " " + Said("weekday", weekday) + " " +
         Said("withinTwoSeconds", off >= -2 && off <= 2);
}

// A named mutex marks the session: the first to make it owns it, a second
// make is told it exists, and opening finds it. Names are the case's own,
// since a world keeps its guards for the whole suite.
std::string NamedMutexes() {
  const std::string name = "VorlantisContract." + Title("guard");
  const std::string other = name + ".other";
  const HANDLE first = CreateMutexA(NULL, FALSE, name.c_str());
  // Read straight after the call, as the next one may overwrite it. The second make still returns
  // a handle, and only the error, 183, tells that the name existed.
  const DWORD firstError = GetLastError();
  const HANDLE second = CreateMutexA(NULL, FALSE, name.c_str());
  const DWORD secondError = GetLastError();
  // The list is evaluated left to right, so the last GetLastError belongs to the failed opening of
  // the other name, which gives 2.
  return Line(
      {Said("first", first != NULL), Said("error", firstError),
       Said("second", second != NULL), Said("error", secondError),
       Said("open", OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()) != NULL),
       Said("openOther", OpenMutexA(SYNCHRONIZE, FALSE, other.c_str()) != NULL),
       Said("error", GetLastError())});
}

// The one monitor of every world is the primary screen.
std::string MonitorOfAWindow() {
  const HMONITOR monitor =
      MonitorFromWindow(Popup("a"), MONITOR_DEFAULTTONEAREST);
  MONITORINFO info = {};
  // cbSize is still zero here, and the call must refuse a structure that does not state its size.
  const BOOL unsized = GetMonitorInfoA(monitor, &info);
  info.cbSize = sizeof info;
  const BOOL got = GetMonitorInfoA(monitor, &info);
  const RECT &r = info.rcMonitor;
  // The right and bottom edges lie just past the last pixel, so they equal the screen's width and
  // height.
  return Line({Said("monitor", monitor != NULL), Said("unsized", unsized),
               Said("GetMonitorInfoA", got),
               std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                   std::to_string(r.right) + "," + std::to_string(r.bottom),
               Said("primary", (info.dwFlags & MONITORINFOF_PRIMARY) != 0)});
}

const Case Rest[] = {
    {"MonitorOfAWindowIsThePrimaryScreen", MonitorOfAWindow,
     "monitor=1 unsized=0 GetMonitorInfoA=1 0,0,800,600 primary=1"},
    {"NamedMutexMarksTheSession", NamedMutexes,
     "first=1 error=0 second=1 error=183 open=1 openOther=0 error=2"},
    {"StockResourcesAndTheModuleAreThere",
     [] {
       return Line({Said("icon", LoadIconA(NULL, IDI_APPLICATION) != NULL),
                    Said("cursor", LoadCursorA(NULL, IDC_ARROW) != NULL),
                    Said("brush", GetStockObject(BLACK_BRUSH) != NULL),
                    Said("module", GetModuleHandleA(NULL) != NULL)});
     },
     "icon=1 cursor=1 brush=1 module=1"},
    {"ShowCursorCountsFromZero",
     [] {
       std::string line;
       // ShowCursor returns the new count. Two hides and two shows bring it back to 0, so the case
       // leaves the counter as it found it.
       for (BOOL show : {FALSE, FALSE, TRUE, TRUE}) {
         line += Said(show ? "show" : "hide", ShowCursor(show)) + " ";
       }
       return line;
     },
     "hide=-1 hide=-2 show=-1 show=0 "},
    {"SystemMetricsAreTheScreenSize",
     [] {
       return Said("width", GetSystemMetrics(SM_CXSCREEN)) + " " +
              Said("height", GetSystemMetrics(SM_CYSCREEN));
     },
     "width=800 height=600"},
    {"SystemTimeIsTheClockInUtc", SystemTimeAgainstTheClock,
     "inRange=1 weekday=1 withinTwoSeconds=1"},
};

const bool RestRegistered = RegisterArea("Rest", Rest);

} // namespace
} // namespace contract

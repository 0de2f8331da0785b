// The pointer over the page: the page hides it over the canvas while the
// core's counter is below zero.
#include "web_driver.h"

namespace web {

void ShowPointer(bool shown) { PageShowPointer(shown ? 1 : 0); }

} // namespace web

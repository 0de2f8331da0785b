// The pointer in the model: there is none to show or to grab, so only the
// core's counter says whether it would be seen.
#include "recording_driver.h"

namespace recording {

void ShowPointer(bool) {}

} // namespace recording

// The screen of the model: slot 0 of the window table, sized by the tests.
#include "recording_layer.h"

using namespace recording::model;

int WINAPI GetSystemMetrics(int index) {
  Record("GetSystemMetrics %d", index);
  if (index == SM_CXSCREEN) {
    return Screen().width;
  }
  if (index == SM_CYSCREEN) {
    return Screen().height;
  }
  return 0;
}

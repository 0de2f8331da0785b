// The cursor in the model: only its display counter, since there is no
// pointer to show and no input to grab.
#include "recording_layer.h"

using namespace recording::model;

int WINAPI ShowCursor(BOOL show) {
  Record("ShowCursor %d", show ? 1 : 0);
  TheWorld.cursorCount += show ? 1 : -1;
  return TheWorld.cursorCount;
}

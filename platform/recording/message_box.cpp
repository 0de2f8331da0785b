// MessageBoxA in the model: noted for the tests and dismissed at once.
#include "recording_layer.h"

using namespace recording::model;

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
  Record("MessageBoxA %lu %s %s 0x%08X", Number(owner), LogText(text).c_str(),
         LogText(caption).c_str(), flags);
  TheWorld.messageBoxes.push_back(
      {text == nullptr ? "" : text, caption == nullptr ? "" : caption, flags});
  return IDOK;
}

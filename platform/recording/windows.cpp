// Window classes and windows in the model: a handle is the window's slot
// number, and a destroyed window keeps its slot so that its handle never
// names another window.
#include "recording_layer.h"

using namespace recording::model;

namespace {

// Win32's desktop window, which SetParent names as a top-level window's
// former parent: never NULL, so that success is told from failure, and far
// beyond any window's number.
const HWND Desktop = reinterpret_cast<HWND>(std::uintptr_t{0xFFFF0000u});

WindowClass *FindClass(LPCSTR name) {
  if (name == nullptr) {
    return nullptr;
  }
  for (WindowClass &windowClass : TheWorld.classes) {
    if (windowClass.name == name) {
      return &windowClass;
    }
  }
  return nullptr;
}

bool IsDescendant(std::size_t candidate, std::size_t ancestor) {
  for (std::size_t index = candidate; index != 0;
       index = TheWorld.windows[index].parent) {
    if (index == ancestor) {
      return true;
    }
  }
  return false;
}

} // namespace

ATOM WINAPI RegisterClassA(const WNDCLASSA *wndClass) {
  Record("RegisterClassA %s", wndClass == nullptr
                                  ? "NULL"
                                  : LogText(wndClass->lpszClassName).c_str());
  if (wndClass == nullptr || wndClass->lpszClassName == nullptr ||
      FindClass(wndClass->lpszClassName) != nullptr) {
    return 0;
  }
  TheWorld.classes.push_back({wndClass->lpszClassName, wndClass->lpfnWndProc});
  return static_cast<ATOM>(0xC000 + TheWorld.classes.size() - 1);
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title,
                            DWORD style, int x, int y, int width, int height,
                            HWND parent, HMENU, HINSTANCE, LPVOID) {
  Record("CreateWindowExA 0x%08lX %s %s 0x%08lX %d %d %d %d %lu",
         static_cast<unsigned long>(exStyle), LogText(className).c_str(),
         LogText(title).c_str(), static_cast<unsigned long>(style), x, y, width,
         height, Number(parent));
  const WindowClass *windowClass = FindClass(className);
  const std::size_t parentIndex = LiveIndex(parent);
  if (TheWorld.createFails || windowClass == nullptr ||
      (parent != NULL && parentIndex == 0)) {
    return NULL;
  }
  const bool visible = (style & static_cast<DWORD>(WS_VISIBLE)) != 0;
  TheWorld.lastCreated =
      AddWindow(width, height, parentIndex, windowClass->name,
                title == nullptr ? "" : title, windowClass->procedure, visible);
  return HandleOf<HWND>(TheWorld.lastCreated);
}

BOOL WINAPI DestroyWindow(HWND window) {
  Record("DestroyWindow %lu", Number(window));
  const std::size_t index = LiveIndex(window);
  // Win32 refuses to destroy a window of another program.
  if (index != 0 && TheWorld.windows[index].foreign) {
    return FALSE;
  }
  return Destroy(index);
}

BOOL WINAPI IsWindow(HWND window) {
  Record("IsWindow %lu", Number(window));
  return LiveIndex(window) != 0 ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
  Record("ShowWindow %lu %d", Number(window), showCommand);
  Window *target = LiveWindow(window);
  if (target == nullptr) {
    return FALSE;
  }
  const bool wasShown = target->shown;
  target->shown = showCommand != SW_HIDE;
  return wasShown ? TRUE : FALSE;
}

HWND WINAPI SetParent(HWND child, HWND parent) {
  Record("SetParent %lu %lu", Number(child), Number(parent));
  const bool toTopLevel = parent == NULL || parent == Desktop;
  const std::size_t childIndex = LiveIndex(child);
  const std::size_t parentIndex = toTopLevel ? 0 : LiveIndex(parent);
  if (childIndex == 0 || (!toTopLevel && parentIndex == 0) ||
      (parentIndex != 0 && IsDescendant(parentIndex, childIndex))) {
    return NULL;
  }
  Window &target = TheWorld.windows[childIndex];
  const std::size_t previous = target.parent;
  target.parent = parentIndex;
  return previous == 0 ? Desktop : HandleOf<HWND>(previous);
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR title) {
  Record("FindWindowA %s %s", LogText(className).c_str(),
         LogText(title).c_str());
  for (std::size_t index = 1; index < TheWorld.windows.size(); ++index) {
    const Window &window = TheWorld.windows[index];
    if (window.alive && window.parent == 0 &&
        (className == nullptr || window.className == className) &&
        (title == nullptr || window.title == title)) {
      return HandleOf<HWND>(index);
    }
  }
  return NULL;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  Record("GetClientRect %lu", Number(window));
  const Window *target = LiveWindow(window);
  if (target == nullptr || rect == nullptr) {
    return FALSE;
  }
  rect->left = 0;
  rect->top = 0;
  rect->right = target->width;
  rect->bottom = target->height;
  return TRUE;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  Record("LoadIconA %lu %s", Number(instance), LogResourceName(name).c_str());
  return HandleOf<HICON>(0x10000);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  Record("LoadCursorA %lu %s", Number(instance), LogResourceName(name).c_str());
  return HandleOf<HCURSOR>(0x10001);
}

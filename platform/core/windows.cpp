// Window classes and windows, written once: the class table, the table of
// the program's own windows with their procedures, and how destroying a
// window reaches its children. Where the window system must act, the driver
// does it.
#include <vector>

#include "state.h"

namespace core {

namespace {

// The match is exact, case included. The pointer leads into Core.classes, so it holds only until
// the next registration, which may move the table.
const WindowClass *FindClass(const char *name) {
  if (name == nullptr) {
    return nullptr;
  }
  for (const WindowClass &windowClass : Core.classes) {
    if (windowClass.name == name) {
      return &windowClass;
    }
  }
  return nullptr;
}

// Climbs the parent links and stops at a parent that is 0 or not ours, so a chain is not followed
// past another program's window. It ends only because SetParent refuses to make a loop. A window
// does not count as below itself.
bool IsBelow(const OwnWindow &window, NativeWindow ancestor) {
  for (const OwnWindow *at = &window; at != nullptr; at = FindOwn(at->parent)) {
    if (at->parent == ancestor) {
      return true;
    }
  }
  return false;
}

// The window first, then each of our windows below it, parents before their
// children, in the order they were made.
void CollectFamily(NativeWindow id, std::vector<NativeWindow> &family) {
  // Depth first: with windows 1, 2 and 3 (both in 1) and 4 (in 2), made in that order, the family
  // of 1 is 1, 2, 4, 3.
  family.push_back(id);
  for (const OwnWindow &window : Core.windows) {
    // The second test keeps a window recorded as its own parent from recursing without end.
    if (window.parent == id && window.id != id) {
      CollectFamily(window.id, family);
    }
  }
}

void Forget(NativeWindow id) {
  for (auto it = Core.windows.begin(); it != Core.windows.end(); ++it) {
    if (it->id == id) {
      // Erasing invalidates the iterator, so the loop must not go on after it.
      Core.windows.erase(it);
      return;
    }
  }
}

} // namespace

// The pointer is good only until Core.windows changes: adding may move every entry and erasing
// shifts the later ones. Id 0 means no window, which is what ends a climb at a top-level window.
OwnWindow *FindOwn(NativeWindow id) {
  if (id == 0) {
    return nullptr;
  }
  for (OwnWindow &window : Core.windows) {
    if (window.id == id) {
      return &window;
    }
  }
  return nullptr;
}

LRESULT Send(NativeWindow window, UINT message, WPARAM wParam, LPARAM lParam) {
  const OwnWindow *own = FindOwn(window);
  // A class may be registered without a procedure; its windows answer 0 as well.
  if (own == nullptr || own->procedure == nullptr) {
    return 0;
  }
  // `own` must not be used once the procedure has run, since it may create or destroy windows and
  // so move the entry.
  return own->procedure(HwndOf(window), message, wParam, lParam);
}

// Windows still exist while they hear WM_DESTROY; they go together after.
bool DestroyOwnFamily(NativeWindow id, bool native) {
  const OwnWindow *own = FindOwn(id);
  // A procedure that destroys its window again while hearing WM_DESTROY ends here instead of
  // starting a second round.
  if (own == nullptr || own->destroying) {
    return false;
  }
  // Ids are kept, not pointers, because the procedures called below may change the table.
  std::vector<NativeWindow> family;
  CollectFamily(id, family);
  // The whole family is marked before any procedure runs, so a nested call for any member is
  // refused. Each lookup succeeds, as the ids have just come from the table.
  for (const NativeWindow member : family) {
    FindOwn(member)->destroying = true;
  }
  for (const NativeWindow member : family) {
    NoteDestroying(member);
  }
  for (const NativeWindow member : family) {
    Send(member, WM_DESTROY, 0, 0);
  }
  for (const NativeWindow member : family) {
    Forget(member);
  }
  // Only the top of the family is handed to the driver, and nothing at all when the window system
  // has already lost the window.
  if (native) {
    BoundDriver().DestroyWindow(id);
  }
  return true;
}

// The way in for a driver whose window vanished by itself. The driver is not asked to destroy it
// again, and an id that is not ours is ignored.
void WindowGone(NativeWindow window) { DestroyOwnFamily(window, false); }

bool IsOwnWindow(NativeWindow window) { return FindOwn(window) != nullptr; }

// A copy, so the caller can go through it while windows come and go.
std::vector<NativeWindow> OwnWindows() {
  std::vector<NativeWindow> ids;
  for (const OwnWindow &window : Core.windows) {
    ids.push_back(window.id);
  }
  return ids;
}

} // namespace core

using namespace core;

ATOM WINAPI RegisterClassA(const WNDCLASSA *wndClass) {
  Log("RegisterClassA %s",
      wndClass == nullptr ? "NULL" : LogText(wndClass->lpszClassName).c_str());
  // As on Win32, a name already registered stays as it was.
  if (wndClass == nullptr || wndClass->lpszClassName == nullptr ||
      FindClass(wndClass->lpszClassName) != nullptr) {
    return 0;
  }
  Core.classes.push_back({wndClass->lpszClassName, wndClass->lpfnWndProc});
  // The atom is 0xC000 plus the place in the table: the first class gets 0xC000, the third 0xC002.
  return static_cast<ATOM>(0xC000 + Core.classes.size() - 1);
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title,
                            DWORD style, int x, int y, int width, int height,
                            HWND parent, HMENU, HINSTANCE, LPVOID) {
  Log("CreateWindowExA 0x%08lX %s %s 0x%08lX %d %d %d %d %lu",
      static_cast<unsigned long>(exStyle), LogText(className).c_str(),
      LogText(title).c_str(), static_cast<unsigned long>(style), x, y, width,
      height, Number(parent));
  const WindowClass *windowClass = FindClass(className);
  // The parent may belong to another program, so the window system is asked, not our own table.
  if (windowClass == nullptr ||
      (parent != NULL && !BoundDriver().WindowExists(NativeWindowOf(parent)))) {
    return NULL;
  }
  const bool popup = (style & static_cast<DWORD>(WS_POPUP)) != 0;
  WindowSpec spec = {windowClass->name.c_str(),
                     title != nullptr ? title : "",
                     NativeWindowOf(parent),
                     popup,
                     x,
                     y,
                     width,
                     height};
  const NativeWindow id = BoundDriver().CreateWindow(spec);
  // Nothing has been entered in the table yet, so a failure leaves nothing to undo.
  if (id == 0) {
    return NULL;
  }
  OwnWindow own;
  own.id = id;
  own.procedure = windowClass->procedure;
  own.parent = NativeWindowOf(parent);
  // A popup given a parent is embedded in it, so it is shown without taking the input.
  own.fullScreen = parent == NULL && popup;
  own.shown = (style & static_cast<DWORD>(WS_VISIBLE)) != 0;
  // Entered before it is shown, because a message sent from then on finds its procedure through
  // the table.
  Core.windows.push_back(own);
  if (own.shown) {
    BoundDriver().ShowWindow(id, true, own.fullScreen);
    NoteShown(own);
  }
  return HwndOf(id);
}

BOOL WINAPI DestroyWindow(HWND window) {
  Log("DestroyWindow %lu", Number(window));
  // Win32 refuses to destroy a window of another program.
  return DestroyOwnFamily(NativeWindowOf(window), true) ? TRUE : FALSE;
}

BOOL WINAPI IsWindow(HWND window) {
  Log("IsWindow %lu", Number(window));
  return window != NULL && BoundDriver().WindowExists(NativeWindowOf(window))
             ? TRUE
             : FALSE;
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
  Log("ShowWindow %lu %d", Number(window), showCommand);
  if (window == NULL) {
    return FALSE;
  }
  OwnWindow *own = FindOwn(NativeWindowOf(window));
  const bool show = showCommand != SW_HIDE;
  // Hiding never takes the input, nor does showing a window that is not ours.
  const bool takeInput = show && own != nullptr && own->fullScreen;
  bool wasShown =
      BoundDriver().ShowWindow(NativeWindowOf(window), show, takeInput);
  // Our own window's answer is its style, whatever a window manager made of
  // the map request.
  if (own != nullptr) {
    wasShown = own->shown;
    // Set before NoteShown, which is handed this entry and must see the new state. Hiding a shown
    // window of ours returns TRUE, hiding it again FALSE.
    own->shown = show;
    NoteShown(*own);
  }
  return wasShown ? TRUE : FALSE;
}

HWND WINAPI SetParent(HWND child, HWND parent) {
  Log("SetParent %lu %lu", Number(child), Number(parent));
  OwnWindow *own = FindOwn(NativeWindowOf(child));
  // A window cannot go below itself or one of its own children.
  if (own != nullptr && parent != NULL &&
      (NativeWindowOf(parent) == own->id ||
       (FindOwn(NativeWindowOf(parent)) != nullptr &&
        IsBelow(*FindOwn(NativeWindowOf(parent)), own->id)))) {
    return NULL;
  }
  const NativeWindow previous =
      BoundDriver().SetParent(NativeWindowOf(child), NativeWindowOf(parent));
  // On 0 from the driver our record keeps the old parent.
  if (previous == 0) {
    return NULL;
  }
  // Looked up afresh, in case the table changed during the driver's call.
  own = FindOwn(NativeWindowOf(child));
  if (own != nullptr) {
    own->parent = NativeWindowOf(parent);
    // Once put below a parent, a window stays out of full screen, even when it is later moved back
    // to the top level.
    own->fullScreen = own->fullScreen && parent == NULL;
  }
  return HwndOf(previous);
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR title) {
  Log("FindWindowA %s %s", LogText(className).c_str(), LogText(title).c_str());
  return HwndOf(BoundDriver().FindWindow(className, title));
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  Log("GetClientRect %lu", Number(window));
  int width = 0;
  int height = 0;
  // A failed call leaves the caller's rectangle untouched.
  if (rect == nullptr || window == NULL ||
      !BoundDriver().ClientSize(NativeWindowOf(window), &width, &height)) {
    return FALSE;
  }
  rect->left = 0;
  rect->top = 0;
  rect->right = width;
  rect->bottom = height;
  return TRUE;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  Log("LoadIconA %lu %s", Number(instance), LogResourceName(name).c_str());
  // No icon is loaded: every name gets this same non-null handle, and the cursor's differs from it
  // by one.
  return reinterpret_cast<HICON>(std::uintptr_t{0x10000});
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  Log("LoadCursorA %lu %s", Number(instance), LogResourceName(name).c_str());
  return reinterpret_cast<HCURSOR>(std::uintptr_t{0x10001});
}

// The message queue, written once: messages the program posts come first,
// in order, then the driver's input; and DefWindowProcA's close chain.
#include "state.h"

namespace core {

namespace {

// Win32's limit on one thread's queue of posted messages.
const std::size_t PostedLimit = 10000;

bool Matches(const MSG &msg, HWND window, UINT filterMin, UINT filterMax) {
  if (window != NULL && msg.hwnd != window) {
    return false;
  }
  if (filterMin == 0 && filterMax == 0) {
    return true;
  }
  return msg.message >= filterMin && msg.message <= filterMax;
}

bool Take(std::deque<MSG> &queue, LPMSG msg, HWND window, UINT filterMin,
          UINT filterMax, bool remove) {
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (Matches(*it, window, filterMin, filterMax)) {
      *msg = *it;
      if (remove) {
        queue.erase(it);
      }
      return true;
    }
  }
  return false;
}

} // namespace

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg = {window, message, wParam, lParam, 0, {0, 0}};
  return msg;
}

void QueueInput(const MSG &msg) { Core.input.push_back(msg); }

} // namespace core

using namespace core;

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                         UINT removeFlags) {
  Log("PeekMessageA %lu 0x%04X 0x%04X %u", Number(window), filterMin, filterMax,
      removeFlags);
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  if (Take(Core.posted, msg, window, filterMin, filterMax, remove) ||
      Take(Core.input, msg, window, filterMin, filterMax, remove)) {
    return TRUE;
  }
  // Only now is the window system asked: the driver reads without waiting.
  BoundDriver().PumpEvents();
  return Take(Core.input, msg, window, filterMin, filterMax, remove) ? TRUE
                                                                     : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG *msg) {
  Log("TranslateMessage %lu 0x%04X", Number(msg->hwnd), msg->message);
  return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG *msg) {
  Log("DispatchMessageA %lu 0x%04X 0x%lX 0x%lX", Number(msg->hwnd),
      msg->message, static_cast<unsigned long>(msg->wParam),
      static_cast<unsigned long>(msg->lParam));
  if (msg->hwnd == NULL) {
    return 0;
  }
  return Send(NativeWindowOf(msg->hwnd), msg->message, msg->wParam,
              msg->lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  Log("PostMessageA %lu 0x%04X 0x%lX 0x%lX", Number(window), message,
      static_cast<unsigned long>(wParam), static_cast<unsigned long>(lParam));
  // Win32 refuses a window that is gone; no window means this thread. Our
  // own windows are known without asking the window system, which would
  // slow the end of a run by a key.
  if (window != NULL && FindOwn(NativeWindowOf(window)) == nullptr &&
      !BoundDriver().WindowExists(NativeWindowOf(window))) {
    return FALSE;
  }
  if (Core.posted.size() >= PostedLimit) {
    return FALSE;
  }
  Core.posted.push_back(MakeMessage(window, message, wParam, lParam));
  return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
  Log("PostQuitMessage %d", exitCode);
  Core.posted.push_back(
      MakeMessage(NULL, WM_QUIT, static_cast<WPARAM>(exitCode), 0));
}

// Alt+F4 asks for SC_CLOSE, SC_CLOSE for WM_CLOSE, and WM_CLOSE destroys.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam,
                              LPARAM lParam) {
  Log("DefWindowProcA %lu 0x%04X 0x%lX 0x%lX", Number(window), message,
      static_cast<unsigned long>(wParam), static_cast<unsigned long>(lParam));
  const NativeWindow id = NativeWindowOf(window);
  if (FindOwn(id) == nullptr) {
    return 0;
  }
  const LPARAM altHeld = static_cast<LPARAM>(KF_ALTDOWN) << 16;
  if (message == WM_CLOSE) {
    DestroyOwnFamily(id, true);
  } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
    Send(id, WM_CLOSE, 0, 0);
  } else if (message == WM_SYSKEYDOWN && wParam == VK_F4 &&
             (lParam & altHeld) != 0) {
    Send(id, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  return 0;
}

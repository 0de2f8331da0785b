// The message queue of the model: messages posted by the program come first,
// in order, then the tests' scripted input, each after its count of idle
// passes.
#include "recording_layer.h"

using namespace recording::model;

namespace {

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg = {window, message, wParam, lParam, 0, {0, 0}};
  return msg;
}

bool Matches(const MSG &msg, HWND window, UINT filterMin, UINT filterMax) {
  if (window != NULL && msg.hwnd != window) {
    return false;
  }
  if (filterMin == 0 && filterMax == 0) {
    return true;
  }
  return msg.message >= filterMin && msg.message <= filterMax;
}

bool TakePosted(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                bool remove) {
  for (auto it = TheWorld.posted.begin(); it != TheWorld.posted.end(); ++it) {
    if (Matches(*it, window, filterMin, filterMax)) {
      *msg = *it;
      if (remove) {
        TheWorld.posted.erase(it);
      }
      return true;
    }
  }
  return false;
}

bool TakeScripted(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                  bool remove) {
  if (TheWorld.script.empty()) {
    return false;
  }
  const ScriptedMessage &next = TheWorld.script.front();
  if (TheWorld.idleSinceScripted < next.afterIdle) {
    return false;
  }
  HWND target = next.window;
  if (target == NULL) {
    target = HandleOf<HWND>(TheWorld.lastCreated);
  }
  const MSG candidate =
      MakeMessage(target, next.message, next.wParam, next.lParam);
  if (!Matches(candidate, window, filterMin, filterMax)) {
    return false;
  }
  *msg = candidate;
  if (remove) {
    TheWorld.script.pop_front();
    TheWorld.idleSinceScripted = 0;
  }
  return true;
}

// Nothing to hand out: count the pass, and end runaway loops once the
// script is used up and the budget is spent.
bool IdlePass(LPMSG msg) {
  if (TheWorld.script.empty() &&
      TheWorld.idleWithoutScript >= TheWorld.idleBudget) {
    TheWorld.budgetExhausted = true;
    *msg = MakeMessage(NULL, WM_QUIT, 0, 0);
    return true;
  }
  ++TheWorld.idlePasses;
  ++TheWorld.idleSinceScripted;
  if (TheWorld.script.empty()) {
    ++TheWorld.idleWithoutScript;
  }
  return false;
}

} // namespace

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                         UINT removeFlags) {
  Record("PeekMessageA %lu 0x%04X 0x%04X %u", Number(window), filterMin,
         filterMax, removeFlags);
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  if (TakePosted(msg, window, filterMin, filterMax, remove) ||
      TakeScripted(msg, window, filterMin, filterMax, remove)) {
    return TRUE;
  }
  return IdlePass(msg) ? TRUE : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG *msg) {
  Record("TranslateMessage %lu 0x%04X", Number(msg->hwnd), msg->message);
  return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG *msg) {
  Record("DispatchMessageA %lu 0x%04X 0x%lX 0x%lX", Number(msg->hwnd),
         msg->message, static_cast<unsigned long>(msg->wParam),
         static_cast<unsigned long>(msg->lParam));
  const std::size_t index = LiveIndex(msg->hwnd);
  if (index == 0) {
    return 0;
  }
  return Send(index, msg->message, msg->wParam, msg->lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  Record("PostMessageA %lu 0x%04X 0x%lX 0x%lX", Number(window), message,
         static_cast<unsigned long>(wParam),
         static_cast<unsigned long>(lParam));
  if (window != NULL && LiveIndex(window) == 0) {
    return FALSE;
  }
  TheWorld.posted.push_back(MakeMessage(window, message, wParam, lParam));
  return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
  Record("PostQuitMessage %d", exitCode);
  TheWorld.posted.push_back(
      MakeMessage(NULL, WM_QUIT, static_cast<WPARAM>(exitCode), 0));
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam,
                              LPARAM lParam) {
  Record("DefWindowProcA %lu 0x%04X 0x%lX 0x%lX", Number(window), message,
         static_cast<unsigned long>(wParam),
         static_cast<unsigned long>(lParam));
  const std::size_t index = LiveIndex(window);
  if (index == 0) {
    return 0;
  }
  if (message == WM_CLOSE) {
    Destroy(index);
  } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
    Send(index, WM_CLOSE, 0, 0);
  } else if (message == WM_SYSKEYDOWN && wParam == VK_F4 &&
             (lParam & (static_cast<LPARAM>(KF_ALTDOWN) << 16)) != 0) {
    Send(index, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  return 0;
}

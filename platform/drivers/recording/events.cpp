// Input in the model: the tests' scripted messages, each after its count of
// idle passes, and the safety net that ends a runaway loop.
#include "core.h"
#include "recording_driver.h"

namespace recording {

namespace {

bool ScriptedMessageDue() {
  return !State.script.empty() &&
         State.idleSinceScripted >= State.script.front().afterIdle;
}

void QueueScriptedMessage() {
  const ScriptedMessage next = State.script.front();
  State.script.pop_front();
  State.idleSinceScripted = 0;
  HWND target = next.window;
  if (target == NULL) {
    target = HwndOfSlot(State.lastCreated);
  }
  if (next.keyboardLost) {
    core::KeyboardFocus(reinterpret_cast<core::NativeWindow>(target), false);
    return;
  }
  MSG msg = {target, next.message, next.wParam, next.lParam, 0, {0, 0}};
  core::QueueInput(msg);
}

// Nothing to hand out: count the pass, and end runaway loops once the
// script is used up and the budget is spent.
void IdlePass() {
  if (State.script.empty() && State.idleWithoutScript >= State.idleBudget) {
    State.budgetExhausted = true;
    MSG quit = {NULL, WM_QUIT, 0, 0, 0, {0, 0}};
    core::QueueInput(quit);
    return;
  }
  ++State.idlePasses;
  ++State.idleSinceScripted;
  if (State.script.empty()) {
    ++State.idleWithoutScript;
  }
}

} // namespace

void PumpEvents() {
  if (ScriptedMessageDue()) {
    QueueScriptedMessage();
  } else {
    IdlePass();
  }
}

} // namespace recording

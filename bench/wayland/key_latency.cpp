// Key latency of the saver's loop and the bare client's.
#include "key_latency.h"

#include <X11/extensions/XTest.h>

#include "bench_loop.h"

namespace bench {

void SendKey(Display *outer, KeyCode key, bool press) {
  XTestFakeKeyEvent(outer, key, press ? True : False, 0);
  XFlush(outer);
}

double SaverKeyLatency(Display *outer, KeyCode key) {
  Drain();
  const double start = Now();
  SendKey(outer, key, true);
  long long passes = 0;
  const bool ended = RunSaverLoop(start + 5, passes);
  const double latency = Now() - start;
  SendKey(outer, key, false);
  XSync(outer, False);
  Pause(0.02);
  return ended ? latency : -1;
}

double BareKeyLatency(Display *outer, KeyCode key, BareClient &floor) {
  ReadBareEvents(floor);
  const double start = Now();
  SendKey(outer, key, true);
  long long passes = 0;
  const bool ended = RunBareLoop(floor, start + 5, passes);
  const double latency = Now() - start;
  SendKey(outer, key, false);
  XSync(outer, False);
  Pause(0.02);
  ReadBareEvents(floor);
  return ended ? latency : -1;
}

} // namespace bench

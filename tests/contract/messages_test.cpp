// The message queue, and the close chain in DefWindowProcA.
#include "contract.h"

namespace contract {
namespace {

// A key message's lParam: one press, scan code 0x3E (F4), Alt held or not.
constexpr LPARAM F4Press = 0x003E0001;
// KF_ALTDOWN is a flag of the high word, so the shift moves it to bit 29 and gives 0x203E0001.
constexpr LPARAM AltF4Press = F4Press | (static_cast<LPARAM>(KF_ALTDOWN) << 16);
// Bit 29 is clear: F10 comes as WM_SYSKEYDOWN even without Alt.
constexpr LPARAM F10Press = 0x00440001;
// Bits 30 and 31 mark a key that was down and now goes up.
constexpr LPARAM F10Release = static_cast<LPARAM>(0xC0440001u);

// Takes at most one message off the queue without dispatching it, so nothing is noted.
std::string Peeked() {
  MSG msg = {};
  return Said("PeekMessageA", PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
}

const Case Queue[] = {
    {"PostedMessagesComeInOrderAndBeforeInput",
     [] {
       HWND a = Popup("a");
       ShowWindow(a, SW_SHOW);
       Pump();
       // The key is pressed before the posts, yet the expected line has it after them: posted
       // messages are handed out ahead of input.
       PressKeyA();
       PostMessageA(a, AppMessage + 1, 0, 0);
       PostMessageA(a, AppMessage + 2, 0, 0);
       return Pump();
     },
     "a:APP+1 a:APP+2 a:WM_KEYDOWN 65 a:WM_KEYUP 65"},
    {"WmQuitCarriesTheCodeOfPostQuitMessage",
     [] {
       PostQuitMessage(7);
       return Pump();
     },
     "thread:WM_QUIT 7"},
    {"WmQuitComesAfterMessagesPostedBeforeIt",
     [] {
       HWND a = Popup("a");
       PostMessageA(a, AppMessage + 1, 0, 0);
       // WM_QUIT is held back until the posted messages are gone.
       PostQuitMessage(3);
       return Pump();
     },
     "a:APP+1 thread:WM_QUIT 3"},
    {"PeekMessageOnAnEmptyQueue",
     [] {
       Pump();
       return Line({Peeked(), Peeked()});
     },
     "PeekMessageA=0 PeekMessageA=0"},
    {"PostMessageToADestroyedWindowFails",
     [] {
       HWND a = Popup("a");
       DestroyWindow(a);
       Pump();
       // A braced list is evaluated left to right, so the post is tried before Pump looks. Pump's
       // empty answer is dropped, which leaves the line ending in "|".
       return Line({Said("PostMessageA", PostMessageA(a, AppMessage + 1, 0, 0)),
                    "|", Pump()});
     },
     "PostMessageA=0 |"},
    {"PostMessageToNoWindowIsForTheThread",
     [] {
       return Line(
           {Said("PostMessageA", PostMessageA(NULL, AppMessage + 1, 0, 0)), "|",
            Pump()});
     },
     "PostMessageA=1 | thread:APP+1"},
};

// What DefWindowProcA does with one message, once the queue has run dry.
std::string AfterDefault(UINT message, WPARAM wParam, LPARAM lParam) {
  // Calling DefWindowProcA directly bypasses Listener, so the message itself is missing from the
  // line and only what follows from it is heard: WM_CLOSE gives just "a:WM_DESTROY".
  HWND a = Popup("a");
  DefWindowProcA(a, message, wParam, lParam);
  // Pumped before IsWindow is asked, since a close that is still queued has not yet destroyed the
  // window.
  const std::string heard = Pump();
  return Line({heard, Said("IsWindow", IsWindow(a))});
}

// Alt+F4, SC_CLOSE and WM_CLOSE each enter the chain one link further on; the other rows are keys
// that must not start it.
const Case CloseChain[] = {
    {"AltF4ClosesTheWindow",
     [] { return AfterDefault(WM_SYSKEYDOWN, VK_F4, AltF4Press); },
     "a:SC_CLOSE a:WM_CLOSE a:WM_DESTROY IsWindow=0"},
    {"F4WithoutAltDoesNothing",
     [] { return AfterDefault(WM_SYSKEYDOWN, VK_F4, F4Press); }, "IsWindow=1"},
    {"F4AsAPlainKeyDoesNothing",
     [] { return AfterDefault(WM_KEYDOWN, VK_F4, F4Press); }, "IsWindow=1"},
    {"F10PressDoesNothing",
     [] { return AfterDefault(WM_SYSKEYDOWN, VK_F10, F10Press); },
     "IsWindow=1"},
    {"F10ReleaseDoesNothing",
     [] { return AfterDefault(WM_SYSKEYUP, VK_F10, F10Release); },
     "IsWindow=1"},
    {"CloseCommandClosesTheWindow",
     [] { return AfterDefault(WM_SYSCOMMAND, SC_CLOSE, 0); },
     "a:WM_CLOSE a:WM_DESTROY IsWindow=0"},
    {"WmCloseDestroysTheWindow", [] { return AfterDefault(WM_CLOSE, 0, 0); },
     "a:WM_DESTROY IsWindow=0"},
};

const bool QueueRegistered =
    RegisterArea("Queue", Queue) && RegisterArea("CloseChain", CloseChain);

} // namespace
} // namespace contract

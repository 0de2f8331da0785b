// Windows: their life, their parents, finding them, and their client sizes.
#include "contract.h"

namespace contract {
namespace {

std::string Rect(HWND window) {
  RECT rect = {1, 2, 3, 4};
  const BOOL got = GetClientRect(window, &rect);
  return Said("GetClientRect", got) + " " + std::to_string(rect.left) + "," +
         std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
         std::to_string(rect.bottom);
}

std::string Found(const char *label) {
  const std::string title = Title(label);
  return Line({"byTitle=" + NameOf(FindWindowA(NULL, title.c_str())),
               "byClass=" + NameOf(FindWindowA(ClassName, NULL))});
}

const Case WindowLife[] = {
    {"RegisteringAClassAgainFails",
     [] {
       WNDCLASSA again = {};
       again.lpfnWndProc = DefWindowProcA;
       again.hInstance = GetModuleHandleA(NULL);
       again.lpszClassName = ClassName;
       return Said("RegisterClassA", RegisterClassA(&again) != 0);
     },
     "RegisterClassA=0"},
    {"AnUnknownClassMakesNoWindow",
     [] {
       return Said("made",
                   CreateWindowExA(0, "VorlantisNoSuchClass", "none", WS_POPUP,
                                   0, 0, 10, 10, NULL, NULL,
                                   GetModuleHandleA(NULL), NULL) != NULL);
     },
     "made=0"},
    {"HiddenPopupIsAWindowAndHidden",
     [] {
       HWND a = Popup("a");
       return Line({Said("IsWindow", IsWindow(a)),
                    Said("wasVisible", ShowWindow(a, SW_HIDE) != 0)});
     },
     "IsWindow=1 wasVisible=0"},
    {"ShowWindowSaysWhetherItWasVisible",
     [] {
       HWND a = Popup("a");
       return Line({Said("show", ShowWindow(a, SW_SHOW) != 0),
                    Said("show", ShowWindow(a, SW_SHOW) != 0),
                    Said("hide", ShowWindow(a, SW_HIDE) != 0),
                    Said("hide", ShowWindow(a, SW_HIDE) != 0)});
     },
     "show=0 show=1 hide=1 hide=0"},
    {"IsWindowBeforeAndAfterDestroyWindow",
     [] {
       HWND a = Popup("a");
       return Line({Said("IsWindowOfZero", IsWindow(NULL)),
                    Said("IsWindow", IsWindow(a)),
                    Said("DestroyWindow", DestroyWindow(a)),
                    Said("IsWindow", IsWindow(a)),
                    Said("DestroyWindow", DestroyWindow(a))});
     },
     "IsWindowOfZero=0 IsWindow=1 DestroyWindow=1 IsWindow=0 DestroyWindow=0"},
    {"WmDestroyComesExactlyOnce",
     [] {
       HWND a = Popup("a");
       DestroyWindow(a);
       const std::string during = Heard();
       DestroyWindow(a);
       return Line({during, "|", Pump()});
     },
     "a:WM_DESTROY |"},
    {"DestroyingAParentDestroysItsChildren",
     [] {
       HWND parent = Popup("parent");
       HWND child = Child("child", parent);
       HWND grandchild = Child("grandchild", child);
       DestroyWindow(parent);
       return Line({Heard(), Said("IsWindowChild", IsWindow(child)),
                    Said("IsWindowGrandchild", IsWindow(grandchild)), "|",
                    Pump()});
     },
     "parent:WM_DESTROY child:WM_DESTROY grandchild:WM_DESTROY "
     "IsWindowChild=0 IsWindowGrandchild=0 |"},
    // The window is left shown, as the other program made it.
    {"ShowWindowMapsAnotherProgramsWindow",
     [] {
       HWND foreign = ForeignWindow();
       return Line({Said("hide", ShowWindow(foreign, SW_HIDE) != 0),
                    Said("show", ShowWindow(foreign, SW_SHOW) != 0),
                    Said("show", ShowWindow(foreign, SW_SHOW) != 0)});
     },
     "hide=1 show=0 show=1"},
    {"AnotherProgramsWindowIsNotOursToDestroy",
     [] {
       HWND foreign = ForeignWindow();
       return Line({Said("DestroyWindow", DestroyWindow(foreign)),
                    Said("IsWindow", IsWindow(foreign))});
     },
     "DestroyWindow=0 IsWindow=1"},
};

const Case ParentsAndFinding[] = {
    {"SetParentToALiveWindow",
     [] {
       HWND a = Popup("a");
       return Line({Said("previous", SetParent(a, ForeignWindow()) != NULL),
                    Found("a"), Said("IsWindow", IsWindow(a))});
     },
     "previous=1 byTitle=0 byClass=0 IsWindow=1"},
    {"SetParentToADestroyedWindow",
     [] {
       HWND a = Popup("a");
       HWND gone = Popup("gone");
       DestroyWindow(gone);
       return Line({"SetParent=" + NameOf(SetParent(a, gone)), Found("a")});
     },
     "SetParent=0 byTitle=a byClass=a"},
    {"SetParentToZeroMakesItTopLevelAgain",
     [] {
       HWND a = Popup("a");
       SetParent(a, ForeignWindow());
       return Line({"previous=" + NameOf(SetParent(a, NULL)), Found("a")});
     },
     "previous=foreign byTitle=a byClass=a"},
    {"FindWindowFindsAHiddenTopLevelWindow",
     [] {
       Popup("a");
       return Found("a");
     },
     "byTitle=a byClass=a"},
    {"FindWindowIgnoresTheCaseOfTheTitle",
     [] {
       Popup("a");
       std::string title = Title("a");
       for (char &c : title) {
         c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
       }
       return "byTitle=" + NameOf(FindWindowA(NULL, title.c_str()));
     },
     "byTitle=a"},
    {"FindWindowSkipsADestroyedWindow",
     [] {
       DestroyWindow(Popup("a"));
       return Found("a");
     },
     "byTitle=0 byClass=0"},
};

const Case ClientSizes[] = {
    {"TopLevelWindow", [] { return Rect(Popup("a", 64, 32)); },
     "GetClientRect=1 0,0,64,32"},
    {"ChildWindow", [] { return Rect(Child("child", Popup("a"), 20, 10)); },
     "GetClientRect=1 0,0,20,10"},
    {"WindowOfAnotherProgram", [] { return Rect(ForeignWindow()); },
     "GetClientRect=1 0,0,200,150"},
    {"DestroyedWindowLeavesTheRectangleAlone",
     [] {
       HWND a = Popup("a");
       DestroyWindow(a);
       return Rect(a);
     },
     "GetClientRect=0 1,2,3,4"},
};

const bool WindowsRegistered =
    RegisterArea("WindowLife", WindowLife) &&
    RegisterArea("ParentsAndFinding", ParentsAndFinding) &&
    RegisterArea("ClientSizes", ClientSizes);

} // namespace
} // namespace contract

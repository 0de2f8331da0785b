// The contract's world on the real Win32: the screen Wine shows on its
// Xvfb, and the test host as the other program, started next to this one.
#include <windows.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "contract.h"

namespace contract {
namespace {

PROCESS_INFORMATION Host = {};
HWND Foreign = NULL;

// The folder this program was started from, with its trailing backslash.
std::string OwnFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(NULL, path, MAX_PATH);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// The first line the host prints: its window's handle, in decimal.
std::string ReadLine(HANDLE pipe) {
  std::string line;
  char c = 0;
  DWORD got = 0;
  while (ReadFile(pipe, &c, 1, &got, NULL) && got == 1 && c != '\n') {
    if (c != '\r') {
      line.push_back(c);
    }
  }
  return line;
}

HWND StartHost() {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
  HANDLE readEnd = NULL;
  HANDLE writeEnd = NULL;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
    std::abort();
  }
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  std::string command = "\"" + OwnFolder() + "testhost.exe\" host 3600";
  if (!CreateProcessA(NULL, &command[0], NULL, NULL, TRUE, 0, NULL, NULL,
                      &startup, &Host)) {
    std::abort();
  }
  CloseHandle(writeEnd);
  const std::string handle = ReadLine(readEnd);
  CloseHandle(readEnd);
  return reinterpret_cast<HWND>(
      static_cast<UINT_PTR>(std::strtoul(handle.c_str(), nullptr, 10)));
}

void Key(WORD key, BYTE scan, DWORD flags) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = scan;
  input.ki.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

} // namespace

void BeginWorld() {}

void EndWorld() {
  if (Host.hProcess != NULL) {
    TerminateProcess(Host.hProcess, 0);
    WaitForSingleObject(Host.hProcess, 5000);
    CloseHandle(Host.hProcess);
    CloseHandle(Host.hThread);
  }
}

void BeginCase() {}

HWND ForeignWindow() {
  if (Foreign == NULL) {
    Foreign = StartHost();
  }
  return Foreign;
}

const char *CannotHold(const char *, const char *) { return nullptr; }

void Settle() { Sleep(20); }

COLORREF ShownPixel(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF color = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return color;
}

void PressKeyA() {
  Key('A', 0x1E, 0);
  Key('A', 0x1E, KEYEVENTF_KEYUP);
}

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

} // namespace contract

// Connecting to the compositor within a bound. A socket whose listener
// never takes the connection, or takes it and never answers (a compositor
// stopped or frozen), must not hold the start for good: the start then goes
// to X11, or ends naming the socket.
#include <errno.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "wayland_driver.h"

namespace wayland {

namespace {

// How long the compositor has for each answer of the handshake.
constexpr long long AnswerWithinNs = 1000000000LL;

enum class Heard { Answer, Silence, Failure };

// Where libwayland would connect: $WAYLAND_DISPLAY, or wayland-0, in the
// runtime folder unless it is a path already; empty when there is none.
std::string SocketPath() {
  const char *name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr) {
    name = "wayland-0";
  }
  if (name[0] == '/') {
    return name;
  }
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] == '\0') {
    return "";
  }
  return std::string(runtime) + "/" + name;
}

// The send timeout is also how long connect() may wait; zero is the
// kernel's "no timeout", so a bound already spent is a microsecond.
void SetSendTimeout(int fd, long long ns) {
  timeval timeout = {};
  timeout.tv_sec = static_cast<time_t>(ns / 1000000000LL);
  timeout.tv_usec = static_cast<suseconds_t>(ns % 1000000000LL / 1000);
  if (timeout.tv_sec <= 0 && timeout.tv_usec <= 0) {
    timeout = {0, 1};
  }
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

void ClearSendTimeout(int fd) {
  const timeval none = {};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
}

// A listener whose queue of connections is full holds connect() for as
// long as the socket's send timeout allows, and then it fails with EAGAIN.
int ConnectBy(const std::string &path, long long deadline, bool *late) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return -1;
  }
  SetSendTimeout(fd, deadline - MonotonicNs());
  if (connect(fd, reinterpret_cast<const sockaddr *>(&address),
              sizeof address) != 0) {
    *late = errno == EAGAIN;
    close(fd);
    return -1;
  }
  ClearSendTimeout(fd);
  return fd;
}

// A socket handed down in WAYLAND_SOCKET is connected already, and
// libwayland takes it from there.
std::string SocketName() {
  const char *handed = std::getenv("WAYLAND_SOCKET");
  return handed != nullptr ? std::string("WAYLAND_SOCKET=") + handed
                           : SocketPath();
}

wl_display *ConnectDisplay(const std::string &socket, long long deadline,
                           bool *late) {
  if (std::getenv("WAYLAND_SOCKET") != nullptr) {
    return wl_display_connect(nullptr);
  }
  const int fd = ConnectBy(socket, deadline, late);
  return fd < 0 ? nullptr : wl_display_connect_to_fd(fd);
}

void Answered(void *data, wl_callback *callback, std::uint32_t) {
  *static_cast<bool *>(data) = true;
  wl_callback_destroy(callback);
}

const wl_callback_listener AnswerListener = {.done = Answered};

Heard RoundtripBy(long long deadline) {
  bool answered = false;
  wl_callback *callback = wl_display_sync(State.display);
  wl_callback_add_listener(callback, &AnswerListener, &answered);
  while (!answered) {
    const long long left = deadline - MonotonicNs();
    const bool read = left > 0 && ReadEvents(State.display, left);
    if (!answered && (!read || wl_display_get_error(State.display) != 0)) {
      wl_callback_destroy(callback);
      return left > 0 ? Heard::Failure : Heard::Silence;
    }
  }
  return Heard::Answer;
}

// The globals, then what the bound ones say of themselves: the outputs'
// modes and scales, the seat's devices.
Heard Greet(const wl_registry_listener *listener, long long deadline) {
  State.registry = wl_display_get_registry(State.display);
  wl_registry_add_listener(State.registry, listener, nullptr);
  const Heard first = RoundtripBy(deadline);
  if (first != Heard::Answer) {
    return first;
  }
  return RoundtripBy(MonotonicNs() + AnswerWithinNs);
}

} // namespace

bool Handshake(const wl_registry_listener *listener) {
  const long long deadline = MonotonicNs() + AnswerWithinNs;
  const std::string socket = SocketName();
  bool late = false;
  State.display = ConnectDisplay(socket, deadline, &late);
  if (State.display != nullptr) {
    const Heard heard = Greet(listener, deadline);
    if (heard == Heard::Answer) {
      return true;
    }
    late = heard == Heard::Silence;
    wl_display_disconnect(State.display);
  }
  State = WaylandState();
  State.silentSocket = late ? socket : "";
  return false;
}

const char *SilentSocket() {
  return State.silentSocket.empty() ? nullptr : State.silentSocket.c_str();
}

} // namespace wayland

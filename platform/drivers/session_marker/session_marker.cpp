// Session markers over abstract Unix datagram sockets. Binding the name is
// the claim, atomic in the kernel; connecting to it tells whether someone
// holds it without taking it. A marker is named for the user and the
// display's own name, so two sessions never meet and one session's
// drivers always do.
#include "session_marker.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace session_marker {

namespace {

struct HeldMarker {
  std::string address;
  int socket = -1;
};

// The markers this process holds, for as long as it lives; a driver bound
// again keeps them.
std::vector<HeldMarker> HeldByThisProcess;

const std::size_t MaxAddress = sizeof(sockaddr_un::sun_path) - 1;

std::string Variable(const char *name) {
  const char *value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A Wayland display is a socket path, relative to the runtime folder.
std::string WaylandDisplay(const std::string &name) {
  if (name[0] == '/') {
    return name;
  }
  return Variable("XDG_RUNTIME_DIR") + "/" + name;
}

// ":0", ":0.0" and "unix:0" name one local server.
std::string XDisplay(const std::string &name) {
  std::string display = name;
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) {
    return display;
  }
  const std::size_t dot = display.find('.', colon);
  if (dot != std::string::npos) {
    display.erase(dot);
  }
  const std::string host = display.substr(0, colon);
  if (host.empty() || host == "unix") {
    display.erase(0, colon);
  }
  return display;
}

// A display's part too long for the address is replaced by its hash.
std::string Address(const char *kind, const std::string &display,
                    const char *name) {
  const std::string head =
      "vorlantis-" + std::to_string(getuid()) + "-" + kind + "-";
  const std::string tail = std::string("-") + name;
  std::string address = head + display + tail;
  if (address.size() > MaxAddress) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : display) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx",
                  static_cast<unsigned long long>(hash));
    address = head + digits + tail;
  }
  return address.substr(0, MaxAddress);
}

std::vector<std::string> Addresses(const char *name, On on) {
  std::string wayland = Variable("WAYLAND_DISPLAY");
  const std::string x = Variable("DISPLAY");
  if (wayland.empty() && on == On::Wayland) {
    wayland = "wayland-0";
  }
  std::vector<std::string> addresses;
  if (!wayland.empty()) {
    addresses.push_back(Address("wayland", WaylandDisplay(wayland), name));
  }
  if (!x.empty()) {
    addresses.push_back(Address("x11", XDisplay(x), name));
  }
  return addresses;
}

socklen_t SocketAddress(const std::string &address, sockaddr_un &place) {
  place = {};
  place.sun_family = AF_UNIX;
  // The leading zero byte puts the name in the abstract namespace.
  std::memcpy(place.sun_path + 1, address.data(), address.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 +
                                address.size());
}

// What bind and connect are given for the marker at `address`.
struct MarkerPlace {
  sockaddr_un place = {};
  socklen_t length = 0;
  const sockaddr *Address() const {
    return reinterpret_cast<const sockaddr *>(&place);
  }
};

MarkerPlace PlaceOf(const std::string &address) {
  MarkerPlace marker;
  marker.length = SocketAddress(address, marker.place);
  return marker;
}

int NewMarkerSocket() { return socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0); }

} // namespace

// Taken in one fixed order by every process, so two claims never each get
// a part; a failed claim gives back what it took.
bool Claim(const char *name, On on) {
  std::vector<HeldMarker> taken;
  for (const std::string &address : Addresses(name, on)) {
    const int fd = NewMarkerSocket();
    if (fd < 0) {
      continue;
    }
    const MarkerPlace marker = PlaceOf(address);
    if (bind(fd, marker.Address(), marker.length) == 0) {
      taken.push_back({address, fd});
      continue;
    }
    const bool inUse = errno == EADDRINUSE;
    close(fd);
    if (inUse) {
      for (const HeldMarker &held : taken) {
        close(held.socket);
      }
      return false;
    }
  }
  HeldByThisProcess.insert(HeldByThisProcess.end(), taken.begin(), taken.end());
  return true;
}

bool Held(const char *name, On on) {
  for (const std::string &address : Addresses(name, on)) {
    const int fd = NewMarkerSocket();
    if (fd < 0) {
      continue;
    }
    const MarkerPlace marker = PlaceOf(address);
    const bool found = connect(fd, marker.Address(), marker.length) == 0;
    close(fd);
    if (found) {
      return true;
    }
  }
  return false;
}

} // namespace session_marker

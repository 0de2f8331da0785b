#include "request_gate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace e2e {
namespace {

// X's display n listens on TCP port 6000 + n.
constexpr int FirstDisplayPort = 6000;

std::size_t Padded(std::size_t length) { return (length + 3) / 4 * 4; }

std::uint32_t Number(const std::string &bytes, std::size_t at,
                     std::size_t width, bool bigEndian) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t index = bigEndian ? at + i : at + width - 1 - i;
    value = (value << 8) | static_cast<unsigned char>(bytes[index]);
  }
  return value;
}

// Either end may close at any moment, the saver above all when its window
// goes; a write to a closed socket must fail, not kill the test with SIGPIPE.
bool WriteAll(int fd, const char *data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = send(fd, data, length, MSG_NOSIGNAL);
    if (written <= 0) {
      return false;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

// The Xvfb's own socket, from its display name ":n".
int ConnectToServer(const std::string &serverName) {
  const std::string path =
      "/tmp/.X11-unix/X" + serverName.substr(serverName.find(':') + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&address),
                         sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A loopback port the kernel picks, so no display number is taken from
// anyone; the client reaches it as the display with that port's number.
int ListenOnLoopback(std::string &name) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 ||
      bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
      listen(fd, 1) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
      ntohs(address.sin_port) <= FirstDisplayPort) {
    if (fd >= 0) {
      close(fd);
    }
    return -1;
  }
  name =
      "127.0.0.1:" + std::to_string(ntohs(address.sin_port) - FirstDisplayPort);
  return fd;
}

} // namespace

RequestGate::RequestGate(const std::string &serverName, std::uint8_t opcode,
                         int later, std::function<void()> action)
    : serverName_(serverName), opcode_(opcode), later_(later),
      action_(std::move(action)) {
  if (pipe(stopPipe_) != 0) {
    return;
  }
  listener_ = ListenOnLoopback(name_);
  if (listener_ >= 0) {
    thread_ = std::thread([this] { Serve(); });
  }
}

RequestGate::RequestGate(const std::string &serverName)
    : RequestGate(serverName, 0, 0, nullptr) {}

RequestGate::~RequestGate() {
  if (thread_.joinable()) {
    const char stop = 0;
    WriteAll(stopPipe_[1], &stop, 1);
    thread_.join();
  }
  for (int fd : {listener_, stopPipe_[0], stopPipe_[1]}) {
    if (fd >= 0) {
      close(fd);
    }
  }
}

void RequestGate::Serve() {
  pollfd waiting[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
  if (poll(waiting, 2, -1) <= 0 || (waiting[0].revents & POLLIN) == 0) {
    return;
  }
  const int client = accept(listener_, nullptr, nullptr);
  connectedAt_ = std::chrono::steady_clock::now().time_since_epoch().count();
  const int server = ConnectToServer(serverName_);
  if (client >= 0 && server >= 0) {
    while (Relay(client, server)) {
    }
  }
  for (int fd : {client, server}) {
    if (fd >= 0) {
      close(fd);
    }
  }
}

std::optional<std::chrono::steady_clock::time_point>
RequestGate::Connected() const {
  const std::chrono::steady_clock::rep at = connectedAt_.load();
  if (at == 0) {
    return std::nullopt;
  }
  return std::chrono::steady_clock::time_point(
      std::chrono::steady_clock::duration(at));
}

// One pass of the relay: false once either side has closed, or on stop.
bool RequestGate::Relay(int client, int server) {
  pollfd ends[3] = {
      {client, POLLIN, 0}, {server, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
  if (poll(ends, 3, -1) <= 0 || ends[2].revents != 0) {
    return false;
  }
  char buffer[65536];
  if (ends[1].revents != 0) {
    const ssize_t got = read(server, buffer, sizeof buffer);
    if (got <= 0 || !WriteAll(client, buffer, static_cast<std::size_t>(got))) {
      return false;
    }
  }
  if (ends[0].revents != 0) {
    const ssize_t got = read(client, buffer, sizeof buffer);
    if (got <= 0) {
      return false;
    }
    pending_.append(buffer, static_cast<std::size_t>(got));
    // The set-up's first byte declares the client's byte order.
    bigEndian_ = setUp_ ? bigEndian_ : pending_[0] == 'B';
    return PassRequests(server);
  }
  return true;
}

// Passes on every complete unit waiting: the set-up first, then requests,
// running the action before the chosen one.
bool RequestGate::PassRequests(int server) {
  for (std::size_t length = CompleteUnit(); length > 0;
       length = CompleteUnit()) {
    if (setUp_) {
      const bool chosenKind =
          static_cast<unsigned char>(pending_[0]) == opcode_;
      if (countdown_ < 0 && chosenKind) {
        countdown_ = later_;
      }
      if (countdown_ == 0 && !acted_ && action_) {
        action_();
        acted_ = true;
      }
      countdown_ = countdown_ > 0 ? countdown_ - 1 : countdown_;
    }
    if (!WriteAll(server, pending_.data(), length)) {
      return false;
    }
    pending_.erase(0, length);
    setUp_ = true;
  }
  return true;
}

// The length of the unit at the front of what the client sent, once all of
// it is there; 0 until then.
std::size_t RequestGate::CompleteUnit() const {
  std::size_t length = 0;
  if (!setUp_) {
    if (pending_.size() < 12) {
      return 0;
    }
    length = 12 + Padded(Number(pending_, 6, 2, bigEndian_)) +
             Padded(Number(pending_, 8, 2, bigEndian_));
  } else {
    if (pending_.size() < 4) {
      return 0;
    }
    length = 4 * static_cast<std::size_t>(Number(pending_, 2, 2, bigEndian_));
    // A big request carries its length in the next four bytes.
    if (length == 0) {
      if (pending_.size() < 8) {
        return 0;
      }
      length = 4 * static_cast<std::size_t>(Number(pending_, 4, 4, bigEndian_));
    }
  }
  return pending_.size() >= length ? length : 0;
}

} // namespace e2e

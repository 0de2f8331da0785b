// A stand-in for the X server between one client and the private Xvfb. It
// passes every byte through, but before it passes a chosen request of the
// client's it runs the test's action, so that the test acts at an exact
// point of the client's conversation with the server: a moment no sleep can
// hit, such as between two requests sent microseconds apart.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace e2e {

class RequestGate {
public:
  // The action runs before the request that comes `later` requests after
  // the client's first request with that major opcode (0: before that one).
  RequestGate(const std::string &serverName, std::uint8_t opcode, int later,
              std::function<void()> action);
  // A gate that only passes bytes on and notes when the client came.
  explicit RequestGate(const std::string &serverName);
  ~RequestGate();
  RequestGate(const RequestGate &) = delete;
  RequestGate &operator=(const RequestGate &) = delete;

  bool Listening() const { return listener_ >= 0; }
  // The display name a client opens to reach the server through the gate.
  const std::string &Name() const { return name_; }
  // Whether the action has run; read once the client has ended.
  bool Acted() const { return acted_.load(); }
  // When the client's connection reached the gate: the first moment it
  // could ask the server anything. Nothing until then.
  std::optional<std::chrono::steady_clock::time_point> Connected() const;

private:
  void Serve();
  bool Relay(int client, int server);
  bool PassRequests(int server);
  std::size_t CompleteUnit() const;

  std::string serverName_;
  std::uint8_t opcode_;
  int later_;
  std::function<void()> action_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::string name_;
  std::string pending_; // client bytes not yet passed on
  bool setUp_ = false;  // the connection set-up has been passed on
  bool bigEndian_ = false;
  int countdown_ = -1; // requests still to pass before acting; -1: not yet
  std::atomic<bool> acted_{false};
  std::atomic<std::chrono::steady_clock::rep> connectedAt_{0}; // 0: not yet
  std::thread thread_;
};

} // namespace e2e

// A Wayland socket that never answers must not hold a start: a listener
// that takes the connection and never writes, one whose queue is full and
// so never takes it, and a real compositor stopped with SIGSTOP. A full-
// screen run, a start with no argument and the configure box then go to
// X11 when an X display opens, and otherwise end with status 1 and one
// line naming the socket, each within a bound from the program's start.
#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ostream>

#include "wayland_test.h"

extern char **environ;

namespace wayland_e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The driver gives a compositor a second to answer; the rest is room for
// a machine busy with other builds.
constexpr std::chrono::seconds StartBound{10};

enum class Silence { Mute, NeverAccepting, Stopped };

struct SilenceCase : support::NamedCase {
  Silence silence;
};

// A start, the top-level window it shows on X11, and the key that ends it.
struct StartCase {
  const char *name;
  std::vector<std::string> arguments;
  const char *title;
  const char *key;
};

const std::vector<StartCase> &Starts() {
  static const std::vector<StartCase> starts = {
      {"/s", {"/s"}, "Vorlantis", "a"},
      {"no argument", {}, "Vorlantis", "a"},
      {"/c", {"/c"}, "About Ombrix", "Return"},
  };
  return starts;
}

// A listening socket in a folder of its own that never writes a byte: it
// takes each connection (Mute), or its queue is kept full so that it takes
// none (NeverAccepting).
class SilentListener {
public:
  static constexpr const char *Name = "wayland-silent";

  explicit SilentListener(Silence silence) {
    char folder[] = "/tmp/vorlantis-silent-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
      return;
    }
    folder_ = folder;
    path_ = folder_ + "/" + Name;
    const sockaddr_un address = AddressOf(path_);
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const bool accepting = silence == Silence::Mute;
    ready_ = listener_ >= 0 &&
             bind(listener_, reinterpret_cast<const sockaddr *>(&address),
                  sizeof address) == 0 &&
             listen(listener_, accepting ? 16 : 0) == 0 &&
             (accepting || FillQueue(address));
  }
  ~SilentListener() {
    for (const int fd : held_) {
      close(fd);
    }
    if (listener_ >= 0) {
      close(listener_);
    }
    if (!folder_.empty()) {
      unlink(path_.c_str());
      rmdir(folder_.c_str());
    }
  }
  SilentListener(const SilentListener &) = delete;
  SilentListener &operator=(const SilentListener &) = delete;

  bool Ready() const { return ready_; }
  const std::string &Folder() const { return folder_; }
  const std::string &Path() const { return path_; }

  // Takes the connections that wait, for a listener that accepts; called
  // while the test waits for the run.
  void AcceptWaiting() {
    if (!full_) {
      for (int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC); fd >= 0;
           fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) {
        held_.push_back(fd);
      }
    }
  }

private:
  static sockaddr_un AddressOf(const std::string &path) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
  }

  // With a backlog of 0 one waiting connection fills the queue; a second
  // one that would block shows that it is full.
  bool FillQueue(const sockaddr_un &address) {
    full_ = true;
    for (int attempt = 0; attempt < 2; ++attempt) {
      const int fd =
          socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      const bool connected =
          connect(fd, reinterpret_cast<const sockaddr *>(&address),
                  sizeof address) == 0;
      const bool blocked = !connected && errno == EAGAIN;
      if (connected) {
        held_.push_back(fd);
      } else {
        close(fd);
      }
      if (blocked) {
        return true;
      }
    }
    return false;
  }

  std::string folder_;
  std::string path_;
  int listener_ = -1;
  bool ready_ = false;
  bool full_ = false;
  std::vector<int> held_;
};

bool Named(const char *entry) {
  for (const char *name : {"DISPLAY=", "WAYLAND_DISPLAY=", "WAYLAND_SOCKET=",
                           "XDG_RUNTIME_DIR="}) {
    if (std::strncmp(entry, name, std::strlen(name)) == 0) {
      return true;
    }
  }
  return false;
}

class SilentCompositorTest : public ::testing::TestWithParam<SilenceCase> {
protected:
  void SetUp() override {
    if (GetParam().silence == Silence::Stopped) {
      session_ = std::make_unique<WaylandSession>();
      ASSERT_TRUE(session_->Started()) << session_->Failure();
      session_->FreezeCompositor();
      socket_ = session_->SocketPath();
    } else {
      listener_ = std::make_unique<SilentListener>(GetParam().silence);
      ASSERT_TRUE(listener_->Ready()) << "the listener is not as it should be";
      socket_ = listener_->Path();
    }
  }

  // A start as the session's user (a stopped compositor's) or as the
  // test's, with the silent socket as its Wayland display.
  std::unique_ptr<SaverProcess> Start(const std::vector<std::string> &args,
                                      const std::optional<std::string> &x) {
    if (session_ != nullptr) {
      return session_->Run(VORLANTIS_BINARY, args, x);
    }
    support::Launch launch;
    for (char **entry = environ; *entry != nullptr; ++entry) {
      if (!Named(*entry)) {
        launch.environment.emplace_back(*entry);
      }
    }
    launch.environment.push_back("XDG_RUNTIME_DIR=" + listener_->Folder());
    launch.environment.push_back(std::string("WAYLAND_DISPLAY=") +
                                 SilentListener::Name);
    if (x) {
      launch.environment.push_back("DISPLAY=" + *x);
    }
    return std::make_unique<SaverProcess>(VORLANTIS_BINARY, args, launch);
  }

  // Waits for the condition while the listener takes what comes; how long
  // it took from `since`, or nothing if it never came about.
  std::optional<Clock::duration> TimeUntil(const std::function<bool()> &holds,
                                           Clock::time_point since) {
    const bool held = WaitUntil(
        [&] {
          if (listener_ != nullptr) {
            listener_->AcceptWaiting();
          }
          return holds();
        },
        Patience);
    if (!held) {
      return std::nullopt;
    }
    return Clock::now() - since;
  }

  std::unique_ptr<WaylandSession> session_;
  std::unique_ptr<SilentListener> listener_;
  std::string socket_;
};

std::string Milliseconds(Clock::duration time) {
  return std::to_string(
             std::chrono::duration_cast<std::chrono::milliseconds>(time)
                 .count()) +
         " ms";
}

TEST_P(SilentCompositorTest, WithAnXDisplayEachStartRunsThere) {
  support::XServer x;
  ASSERT_TRUE(x.Started());
  for (const StartCase &start : Starts()) {
    SCOPED_TRACE(start.name);
    const Clock::time_point began = Clock::now();
    auto run = Start(start.arguments, x.Name());
    ASSERT_TRUE(run->Started());
    const auto shown = TimeUntil(
        [&] {
          const Window window = e2e::FindTopLevel(x.Connection(), start.title);
          return window != None && e2e::IsShown(x.Connection(), window);
        },
        began);
    ASSERT_TRUE(shown) << "no \"" << start.title << "\" window on X11; "
                       << run->ErrorOutput();
    EXPECT_LE(*shown, StartBound)
        << "shown on X11 after " << Milliseconds(*shown);
    e2e::TapKey(x.Connection(), start.key);
    EXPECT_TRUE(EndsWith(*run, 0));
    EXPECT_EQ(run->ErrorOutput(), "");
  }
}

TEST_P(SilentCompositorTest, WithoutAnXDisplayEachStartEndsNamingTheSocket) {
  for (const StartCase &start : Starts()) {
    SCOPED_TRACE(start.name);
    const Clock::time_point began = Clock::now();
    auto run = Start(start.arguments, std::nullopt);
    ASSERT_TRUE(run->Started());
    const auto ended = TimeUntil([&] { return !run->Running(); }, began);
    ASSERT_TRUE(ended) << "the start hangs";
    EXPECT_LE(*ended, StartBound) << "ended after " << Milliseconds(*ended);
    EXPECT_TRUE(EndsWith(*run, 1));
    const std::string said = run->ErrorOutput();
    EXPECT_TRUE(OneLineStartingWithName(said));
    EXPECT_NE(said.find(socket_), std::string::npos)
        << "\"" << said << "\" does not name " << socket_;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Silences, SilentCompositorTest,
    ::testing::Values(SilenceCase{"MuteListener", Silence::Mute},
                      SilenceCase{"NeverAcceptingListener",
                                  Silence::NeverAccepting},
                      SilenceCase{"StoppedSway", Silence::Stopped}),
    support::CaseName());

} // namespace
} // namespace wayland_e2e

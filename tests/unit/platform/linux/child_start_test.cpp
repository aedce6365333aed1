// A child holds copies of our descriptors from its fork until it has closed them. These tests stop
// a child in that stretch, for as long as they like, and ask for locks meanwhile.
#include <fmt/core.h>
#include <gmock/gmock.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "base/thread_sync.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "probe.hpp"
#include "support/eventually.hpp"
#include "support/linux/forked_child.hpp"
#include "support/temp_folder.hpp"

namespace brisal_connector_core {
namespace {

using testing::Contains;
using testing::Not;

/// Stops every child of one thread twice: at the first call after its fork, and at its exec.
class ChildBrake {
 public:
  /// Runs `start` on a new thread, whose children it stops. False where the system forbids it.
  bool run(std::function<void()> start) {
    starter_ = std::thread([this, start = std::move(start)] {
      const int listening = install();
      installed_.give(listening);
      if (listening >= 0) start();
    });
    listener_ = Handle(installed_.take());
    return static_cast<bool>(listener_);
  }

  /// A child that is still stopped then fails its call.
  ~ChildBrake() {
    listener_ = Handle();
    if (starter_.joinable()) starter_.join();
  }

  /// The next stopped call, with the child that made it.
  std::optional<seccomp_notif> next_stop() const {
    pollfd ready{.fd = listening(), .events = POLLIN, .revents = 0};
    if (::poll(&ready, 1, std::chrono::milliseconds(patience).count()) != 1) return std::nullopt;
    seccomp_notif stop{};
    if (::ioctl(listening(), SECCOMP_IOCTL_NOTIF_RECV, &stop) < 0) return std::nullopt;
    return stop;
  }

  void release(const seccomp_notif& stop) const {
    seccomp_notif_resp go_on{
        .id = stop.id, .val = 0, .error = 0, .flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE};
    ::ioctl(listening(), SECCOMP_IOCTL_NOTIF_SEND, &go_on);
  }

 private:
  /// A child forked by the starter, or by a thread that it starts, is told to die with its parent
  /// right after the fork, and later becomes the program. Both calls wait for `release`.
  static int install() {
    std::array<sock_filter, 7> program{{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_execve, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_prctl, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, PR_SET_PDEATHSIG, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
    }};
    const sock_fprog filter{.len = static_cast<unsigned short>(program.size()),
                            .filter = program.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) < 0) return -1;
    return static_cast<int>(
        ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &filter));
  }

  int listening() const { return static_cast<int>(listener_.value()); }

  Handover<int> installed_;
  std::thread starter_;
  Handle listener_;
};

/// Asks for a lock on a thread of its own.
class LockRequest {
 public:
  explicit LockRequest(Path path)
      : asker_([this, path = std::move(path)] {
          thread_ = ::gettid();
          answer_ = File::open(path, File::Mode::Update)->try_lock();
          answered_ = true;
        }) {}

  /// Once it has its answer, or waits for one.
  [[nodiscard]] bool settled() const {
    if (answered_) return true;
    std::string call;
    std::ifstream(fmt::format("/proc/self/task/{}/syscall", thread_.load())) >> call;
    return call == std::to_string(SYS_futex);
  }

  IoResult<> answer() {
    asker_.join();
    return answer_;
  }

 private:
  std::atomic<pid_t> thread_ = 0;
  std::atomic<bool> answered_ = false;
  IoResult<> answer_;
  std::thread asker_;
};

class ChildStart : public testing::Test {
 protected:
  /// Takes the lock, and starts a child that it stops right after the fork. Lets go of the lock if
  /// told to, and asks for it again while the child holds a copy of each of our descriptors.
  void ask_again_while_a_child_starts(bool let_go) {
    std::optional<File> holder = File::open(lock, File::Mode::Update).value();
    ASSERT_TRUE(holder->try_lock());
    std::optional<ChildProcess> child;
    ChildBrake brake;
    supported = brake.run([&] {
      auto started = ChildProcess::start({probe_path(), {"echo", "started"}}, [](auto) {});
      if (started) child.emplace(std::move(*started));
    });
    if (!supported) return;

    const seccomp_notif forked = brake.next_stop().value();
    if (let_go) holder.reset();
    LockRequest request(lock);
    EXPECT_TRUE(eventually([&] { return request.settled(); }));
    brake.release(forked);

    const seccomp_notif exec = brake.next_stop().value();
    EXPECT_EQ(exec.data.nr, SYS_execve);
    held_at_exec = files_held_by(static_cast<pid_t>(exec.pid));
    brake.release(exec);
    answer = request.answer();
  }

  static constexpr std::string_view unsupported =
      "the system lets no thread watch the calls of its children";

  const TempFolder folder;
  const Path lock = folder / "lock";
  bool supported = true;
  IoResult<> answer;
  std::vector<Path> held_at_exec;
};

TEST_F(ChildStart, LockLetGoIsFreeAndTheChildBecomesTheProgramWithoutIt) {
  ask_again_while_a_child_starts(true);
  if (!supported) GTEST_SKIP() << unsupported;
  EXPECT_TRUE(answer) << answer.error().message();
  EXPECT_THAT(held_at_exec, Not(Contains(lock)));
}

TEST_F(ChildStart, LockKeptStaysTaken) {
  ask_again_while_a_child_starts(false);
  if (!supported) GTEST_SKIP() << unsupported;
  EXPECT_EQ(answer.error(), IoError::Locked);
}

/// How often each way a start went, when a program is started a hundred times by a process whose
/// standard streams are closed: the descriptors made for each child take their places.
std::string start_with_our_streams_closed(const Path& program, std::vector<std::string> arguments) {
  const TempFolder folder;
  const Path answer = folder / "answer";
  arguments.insert(arguments.begin(), {"start-with-streams-closed", path_for_display(answer), "100",
                                       path_for_display(program)});
  const std::string said = ask_probe(std::move(arguments));
  return said.empty() ? read_capped(answer, 1000).value_or("no answer") : said;
}

TEST(ChildStartWithOurStreamsClosed, MissingProgramIsAnErrorEveryTime) {
  const TempFolder folder;
  EXPECT_EQ(start_with_our_streams_closed(folder / "missing", {}),
            "detached not found: 100\nsupervised not found: 100\n");
}

TEST(ChildStartWithOurStreamsClosed, PresentProgramStartsAndIsHeard) {
  EXPECT_EQ(start_with_our_streams_closed(probe_path(), {"echo", "heard"}),
            "detached started: 100\nsupervised printed 'heard': 100\n");
}

}  // namespace
}  // namespace brisal_connector_core

#include "platform/spawn.hpp"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <optional>
#include <tuple>

#include "platform/linux/posix.hpp"

namespace brisal_connector_core {
namespace {

constexpr int first_private_descriptor = 3;
constexpr int could_not_start = 127;

struct Pipe {
  Handle read_end;
  Handle write_end;
};

/// Moves a descriptor made for a child off the places of the standard streams, where it lands when
/// ours are closed: the child's own streams would overwrite it there.
IoResult<Handle> clear_of_streams(Handle made) {
  if (!made) return fail_with_errno();
  if (descriptor(made) >= first_private_descriptor) return made;
  Handle moved(::fcntl(descriptor(made), F_DUPFD_CLOEXEC, first_private_descriptor));
  if (!moved) return fail_with_errno();
  return moved;
}

IoResult<Pipe> make_pipe() {
  std::array<int, 2> ends{};
  if (::pipe2(ends.data(), O_CLOEXEC) < 0) return fail_with_errno();
  auto read_end = clear_of_streams(Handle(ends[0]));
  auto write_end = clear_of_streams(Handle(ends[1]));
  if (!read_end) return fail(read_end);
  if (!write_end) return fail(write_end);
  return Pipe{std::move(*read_end), std::move(*write_end)};
}

/// Where this process has raised its limit of open files, a child gets the one we were given.
std::optional<rlimit> limit_for_children() {
  const rlim_t given = open_file_limit_at_start();
  rlimit limit{};
  if (given == 0 || ::getrlimit(RLIMIT_NOFILE, &limit) < 0) return std::nullopt;
  limit.rlim_cur = std::min(given, limit.rlim_max);
  return limit;
}

/// The null-terminated list of C strings that `execve` takes.
class StringList {
 public:
  void add(SecretText text) {
    text.push_back('\0');
    pointers_.insert(pointers_.end() - 1, texts_.emplace_back(std::move(text)).data());
  }
  char* const* get() const { return pointers_.data(); }

 private:
  std::vector<SecretText> texts_;
  std::vector<char*> pointers_{nullptr};
};

/// A call, prepared so that the forked child need not allocate: another thread may have held the
/// allocator's lock at the moment of the fork.
class Launch {
 public:
  explicit Launch(const ProgramCall& call)
      : passable_(is_passable(call)), inherits_environment_(!call.environment) {
    arguments_.add(call.program.native());
    for (const std::string& argument : call.arguments) arguments_.add(argument);
    if (!call.environment) return;
    for (const auto& [name, value] : *call.environment) {
      SecretText assignment = name + "=";
      assignment.append(value);
      environment_.add(std::move(assignment));
    }
  }

  /// Forks, lets the child `prepare` itself, and returns once it has become the program.
  IoResult<pid_t> run(auto prepare) const {
    if (!passable_) return fail(std::make_error_code(std::errc::invalid_argument));
    const auto nothing = clear_of_streams(Handle(::open("/dev/null", O_RDWR | O_CLOEXEC)));
    if (!nothing) return fail(nothing);
    // A successful exec closes this pipe; a failed one sends its errno.
    auto report = make_pipe();
    if (!report) return fail(report);

    // Until the end of the report, the child may still hold copies of our descriptors.
    SharedMutex::SharedLock starting(children_starting());
    const pid_t id = ::fork();
    if (id < 0) return fail_with_errno();
    if (id == 0) {
      for (int stream = 0; stream < first_private_descriptor; ++stream) {
        ::dup2(descriptor(*nothing), stream);
      }
      if (prepare()) become_program(descriptor(report->write_end));
      const int error = errno;
      ::write(descriptor(report->write_end), &error, sizeof error);
      ::_exit(could_not_start);
    }

    report->write_end = {};
    int error = 0;
    const bool became_program =
        read_pipe(report->read_end, {reinterpret_cast<char*>(&error), sizeof error}) == 0;
    starting.unlock();
    if (became_program) return id;
    reap({.id = static_cast<std::uint32_t>(id)});
    return fail(std::error_code(error, std::generic_category()));
  }

 private:
  /// Keeps only the three streams and `report`, which the exec closes.
  void become_program(int report) const {
    // Libraries open sockets without O_CLOEXEC, and a child must not keep our listening port. They
    // are closed here and not by the exec, which may close `report` first: its end tells the
    // parent that the child holds no descriptor of ours any longer, nor a lock through one.
    close_descriptors(first_private_descriptor, report - 1);
    close_descriptors(report + 1, ~0U);
    if (open_files_) ::setrlimit(RLIMIT_NOFILE, &*open_files_);
    sigset_t none;
    ::sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    std::ignore = ::signal(SIGPIPE, SIG_DFL);
    ::execve(*arguments_.get(), arguments_.get(),
             inherits_environment_ ? environ : environment_.get());
  }

  void close_descriptors(unsigned first, unsigned last) const {
    if (first > last || ::close_range(first, last, 0) == 0) return;
    const long end = std::min<long>(last, max_descriptors_ - 1);
    for (long open = first; open <= end; ++open) ::close(static_cast<int>(open));
  }

  StringList arguments_;
  StringList environment_;
  bool passable_;
  bool inherits_environment_;
  long max_descriptors_ = ::sysconf(_SC_OPEN_MAX);
  std::optional<rlimit> open_files_ = limit_for_children();
};

}  // namespace

IoResult<Spawned> spawn_supervised(const ProgramCall& call) {
  auto output = make_pipe();
  if (!output) return fail(output);
  auto errors = make_pipe();
  if (!errors) return fail(errors);

  const auto id = Launch(call).run([&, parent = ::getpid()] {
    // The parent may have died before the signal was asked for.
    return ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() == parent &&
           ::dup2(descriptor(output->write_end), STDOUT_FILENO) >= 0 &&
           ::dup2(descriptor(errors->write_end), STDERR_FILENO) >= 0;
  });
  if (!id) return fail(id);
  return Spawned{.id = static_cast<std::uint32_t>(*id),
                 .bound_to_parent = true,
                 .output = std::move(output->read_end),
                 .errors = std::move(errors->read_end)};
}

IoResult<> start_detached(const ProgramCall& call) {
  // The program is a grandchild, which init adopts and reaps.
  const auto go_between = Launch(call).run([] {
    const pid_t program = ::fork();
    if (program > 0) ::_exit(0);
    return program == 0 && ::setsid() >= 0;
  });
  if (!go_between) return fail(go_between);
  reap({.id = static_cast<std::uint32_t>(*go_between)});
  return {};
}

void await_end(const Spawned& child) {
  siginfo_t ignored{};
  despite_signals([&] { return ::waitid(P_PID, child.id, &ignored, WEXITED | WNOWAIT); });
}

std::optional<int> reap(const Spawned& child) {
  siginfo_t end{};
  despite_signals([&] { return ::waitid(P_PID, child.id, &end, WEXITED); });
  if (end.si_code != CLD_EXITED) return std::nullopt;
  return end.si_status;
}

void terminate(const Spawned& child) { ::kill(static_cast<pid_t>(child.id), SIGKILL); }

std::size_t read_pipe(const Handle& pipe, std::span<char> buffer) {
  const ssize_t count =
      despite_signals([&] { return ::read(descriptor(pipe), buffer.data(), buffer.size()); });
  return count < 0 ? 0 : count;
}

}  // namespace brisal_connector_core

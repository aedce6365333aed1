#include "platform/process.hpp"

#include <algorithm>
#include <array>

#include "base/event_loop.hpp"
#include "base/thread_sync.hpp"
#include "platform/spawn.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::size_t max_line_bytes = 8192;
constexpr std::size_t max_output_bytes = 65536;

/// Reads a pipe to its end, whatever comes, so that the child never blocks on it.
void read_lines(const Handle& pipe, const ChildProcess::LineHandler& on_line) {
  std::array<char, max_line_bytes> buffer;
  std::string line;
  while (const std::size_t count = read_pipe(pipe, buffer)) {
    for (const char byte : std::span(buffer).first(count)) {
      if (byte != '\n') {
        if (line.size() < max_line_bytes) line += byte;
        continue;
      }
      if (line.ends_with('\r')) line.pop_back();
      on_line(line);
      line.clear();
    }
  }
  if (!line.empty()) on_line(line);
}

}  // namespace

bool is_passable(const ProgramCall& call) {
  const auto is_whole = [](std::string_view text) { return !text.contains('\0'); };
  const auto is_whole_variable = [&](const EnvironmentVariable& variable) {
    return is_whole(variable.name) && is_whole(variable.value);
  };
  return std::ranges::all_of(call.arguments, is_whole) &&
         (!call.environment || std::ranges::all_of(*call.environment, is_whole_variable));
}

/// A child and the three threads that wait for it and read its pipes. The threads own it and are
/// never joined, since a grandchild may hold a pipe open for as long as it likes.
class WatchedProcess : public std::enable_shared_from_this<WatchedProcess> {
 public:
  using LineHandler = ChildProcess::LineHandler;
  using ExitHandler = std::function<void(std::optional<int>)>;

  WatchedProcess(LineHandler on_output, LineHandler on_errors)
      : on_output_(std::move(on_output)), on_errors_(std::move(on_errors)) {}

  /// The thread that waits for the child also creates it, and thereby outlives it.
  IoResult<> start(const ProgramCall& call) {
    const auto started = std::make_shared<Handover<IoResult<>>>();
    start_detached_thread([self = shared_from_this(), &call, started] {
      auto spawned = spawn_supervised(call);
      if (!spawned) {
        started->give(fail(spawned));
        return;
      }
      self->child_ = std::move(*spawned);
      self->forward_lines(std::move(self->child_.output), self->on_output_);
      self->forward_lines(std::move(self->child_.errors), self->on_errors_);
      started->give({});
      self->record_exit();
    });
    return started->take();
  }

  const Spawned& child() const { return child_; }

  void on_exit(ExitHandler handler) {
    const Mutex::Lock lock(mutex_);
    if (ended_) {
      handler(exit_code_);
      return;
    }
    on_exit_ = std::move(handler);
  }

  /// The exit code, once the child has ended and all its output has been handed over.
  IoResult<std::optional<int>> finish(std::chrono::milliseconds deadline) {
    Mutex::Lock lock(mutex_);
    if (!progress_.wait_until(lock, now() + deadline,
                              [this] { return ended_ && open_pipes_ == 0; })) {
      return fail(std::make_error_code(std::errc::timed_out));
    }
    return exit_code_;
  }

  void kill() {
    const Mutex::Lock lock(mutex_);
    if (!ended_) terminate(child_);
  }

  void abandon() {
    kill();
    const Mutex::Lock lock(handler_mutex_);
    on_output_ = on_errors_ = nullptr;
  }

 private:
  void forward_lines(Handle pipe, const LineHandler& handler) {
    start_detached_thread([self = shared_from_this(), pipe = std::move(pipe), &handler] {
      read_lines(pipe, [&](std::string_view line) {
        const Mutex::Lock lock(self->handler_mutex_);
        if (handler) handler(line);
      });
      const Mutex::Lock lock(self->mutex_);
      --self->open_pipes_;
      self->progress_.notify_all();
    });
  }

  void record_exit() {
    await_end(child_);
    // Reaping frees the id for another process, so it must not happen in the middle of `kill`.
    const Mutex::Lock lock(mutex_);
    exit_code_ = reap(child_);
    ended_ = true;
    if (on_exit_) on_exit_(exit_code_);
    progress_.notify_all();
  }

  Spawned child_;

  Mutex handler_mutex_;
  LineHandler on_output_;
  LineHandler on_errors_;

  Mutex mutex_;
  ThreadCondition progress_;
  int open_pipes_ = 2;
  bool ended_ = false;
  std::optional<int> exit_code_;
  ExitHandler on_exit_;
};

IoResult<ChildProcess> ChildProcess::start(const ProgramCall& call, const LineHandler& on_line) {
  auto process = std::make_shared<WatchedProcess>(on_line, on_line);
  if (const auto started = process->start(call); !started) return fail(started);
  return ChildProcess(std::move(process));
}

ChildProcess::~ChildProcess() {
  if (process_) process_->abandon();
}

std::uint32_t ChildProcess::id() const { return process_->child().id; }

bool ChildProcess::is_bound_to_parent() const { return process_->child().bound_to_parent; }

Task<std::optional<int>> ChildProcess::wait() {
  return await_callback<std::optional<int>>(
      [process = process_](auto answer) { process->on_exit(std::move(answer)); });
}

void ChildProcess::kill() { process_->kill(); }

IoResult<ProgramOutput> run_program(const ProgramCall& call, std::chrono::milliseconds deadline) {
  std::string output;
  const auto collect = [&](std::string_view line) {
    if (output.size() < max_output_bytes) output.append(line).push_back('\n');
  };
  const auto process = std::make_shared<WatchedProcess>(collect, nullptr);
  if (const auto started = process->start(call); !started) return fail(started);
  const auto exit_code = process->finish(deadline);
  process->abandon();
  if (!exit_code) return fail(exit_code);
  return ProgramOutput{*exit_code, std::move(output)};
}

}  // namespace brisal_connector_core

// Other programs: one that is supervised, one that is asked a question, and one that is let go.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/secret.hpp"
#include "base/task.hpp"
#include "platform/io_result.hpp"
#include "platform/paths.hpp"

namespace brisal_connector_core {

struct EnvironmentVariable {
  std::string name;
  SecretText value;
};

struct ProgramCall {
  /// The full path: no folder is searched and no shell is involved.
  Path program;
  std::vector<std::string> arguments;
  /// The program's whole environment. Without one it inherits ours.
  std::optional<std::vector<EnvironmentVariable>> environment;
};

class WatchedProcess;

/// A program without a console window or input, which ends when this object or this process does.
class ChildProcess {
 public:
  /// Gets each line of standard output and standard error without its line end, as raw bytes and
  /// cut to 8 KiB. It runs on another thread, one call at a time, never after the destructor.
  using LineHandler = std::function<void(std::string_view line)>;

  /// Blocks while the system creates the process.
  static IoResult<ChildProcess> start(const ProgramCall& call, const LineHandler& on_line);

  ChildProcess(ChildProcess&&) noexcept = default;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ~ChildProcess();

  std::uint32_t id() const;

  /// False when the system refused to end the child should this process be killed.
  bool is_bound_to_parent() const;

  /// The exit code, or nothing when a signal ended the child. For one waiter at a time.
  Task<std::optional<int>> wait();

  /// Does not wait, and does nothing once the child has ended.
  void kill();

 private:
  explicit ChildProcess(std::shared_ptr<WatchedProcess> process) : process_(std::move(process)) {}

  std::shared_ptr<WatchedProcess> process_;
};

struct ProgramOutput {
  std::optional<int> exit_code;
  /// About the first 64 KiB of standard output, each line ended by a line feed.
  std::string output;
};

/// Runs a program to its end, or kills it at the deadline with `std::errc::timed_out`. Blocks.
IoResult<ProgramOutput> run_program(const ProgramCall& call, std::chrono::milliseconds deadline);

/// Starts a program that keeps running on its own and shares no file or socket with us.
IoResult<> start_detached(const ProgramCall& call);

}  // namespace brisal_connector_core

// The blocking steps with a child process that each system takes its own way. Private to this room.
#pragma once

#include <span>

#include "platform/handle.hpp"
#include "platform/process.hpp"

namespace brisal_connector_core {

struct Spawned {
  std::uint32_t id = 0;
  bool bound_to_parent = false;
  /// Only Windows has one.
  Handle process;
  Handle output;
  Handle errors;
};

/// Whether the system can pass every argument and variable whole: a NUL would end one early, and
/// in a Windows environment block begin another variable.
[[nodiscard]] bool is_passable(const ProgramCall& call);

/// On Linux the child is killed when the calling *thread* ends.
IoResult<Spawned> spawn_supervised(const ProgramCall& call);

/// Returns when the child has ended. Its id stays reserved until `reap`.
void await_end(const Spawned& child);
std::optional<int> reap(const Spawned& child);
void terminate(const Spawned& child);

/// 0 at the end of the stream and after an error.
std::size_t read_pipe(const Handle& pipe, std::span<char> buffer);

}  // namespace brisal_connector_core

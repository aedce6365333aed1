// What the connector reads from ComfyUI's replies. A shape that it does not expect is
// `BackendUnconfirmed` or absent data, never a guess.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "image_jobs/error.hpp"

namespace brisal_connector_core {

/// How a prompt that ComfyUI has finished with came out.
struct PromptOutcome {
  /// The name of its one picture, which the caller has yet to check against its job. Absent when
  /// the prompt failed.
  std::optional<std::string> filename = {};
  bool interrupted = false;
  std::optional<std::uint64_t> compute_ms = {};

  bool operator==(const PromptOutcome&) const = default;
};

enum class QueuePlace { Absent, Pending, Running };

/// Nothing while the prompt has no entry in the reply to "/history/ID".
ImageResult<std::optional<PromptOutcome>> read_history(const Json& reply,
                                                       std::string_view prompt_id);

// The readers of the reply to "/queue".
ImageResult<QueuePlace> read_queue_place(const Json& queue, std::string_view prompt_id);
/// Unlike `read_queue_place`, it does not look further once it has found the prompt running.
ImageResult<bool> queue_holds(const Json& queue, std::string_view prompt_id);
ImageResult<bool> queue_is_empty(const Json& queue);

/// From the start of the prompt's execution to its end, if its history's `status` tells both.
[[nodiscard]] std::optional<std::uint64_t> history_execution_times(const Json& status,
                                                                   std::string_view prompt_id);

}  // namespace brisal_connector_core

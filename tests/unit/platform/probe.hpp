// Calling the program in probe/.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/folders.hpp"
#include "platform/process.hpp"

namespace brisal_connector_core {

using Environment = std::optional<std::vector<EnvironmentVariable>>;

inline constexpr std::chrono::minutes patience(1);

inline Path probe_path() {
  const Path tests = executable_path().value();
  return tests.parent_path() / Path("platform-probe").replace_extension(tests.extension());
}

/// What the probe printed, without the last line feed.
inline std::string ask_probe(std::vector<std::string> arguments, Environment environment = {}) {
  auto answer = run_program({probe_path(), std::move(arguments), std::move(environment)}, patience);
  if (!answer) return "not run: " + answer.error().message();
  if (answer->exit_code != 0) return "failed after: " + answer->output;
  if (!answer->output.empty()) answer->output.pop_back();
  return answer->output;
}

}  // namespace brisal_connector_core

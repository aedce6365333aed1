// Calling the program in probe/.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/folders.hpp"
#include "platform/process.hpp"
#include "platform/system.hpp"

namespace brisal_connector_core {

using Environment = std::optional<std::vector<EnvironmentVariable>>;

inline constexpr std::chrono::minutes patience(1);

inline Path probe_path() {
  const Path tests = executable_path().value();
  return tests.parent_path() / Path("platform-probe").replace_extension(tests.extension());
}

/// A sanitizer's options, its suppressions and where its reports go among them, reach the probe
/// through an environment that a test has made too, since the probe's standard error is lost.
inline Environment with_sanitizer_options(Environment environment) {
  if (!environment) return environment;
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
    if (auto value = environment_variable(name)) environment->push_back({name, std::move(*value)});
  }
  return environment;
}

/// What the probe printed, without the last line feed.
inline std::string ask_probe(std::vector<std::string> arguments, Environment environment = {}) {
  auto answer = run_program(
      {probe_path(), std::move(arguments), with_sanitizer_options(std::move(environment))},
      patience);
  if (!answer) return "not run: " + answer.error().message();
  if (answer->exit_code != 0) return "failed after: " + answer->output;
  if (!answer->output.empty()) answer->output.pop_back();
  return answer->output;
}

}  // namespace brisal_connector_core

// The frame of a fuzz target, which includes this once and defines `try_input`.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <string_view>

namespace brisal_connector_core {

void try_input(std::string_view input);

/// Ends the run when a promise is broken, so that libFuzzer keeps the input.
inline void require(const auto& holds,
                    std::source_location where = std::source_location::current()) {
  if (holds) return;
  std::fprintf(stderr, "%s:%u: does not hold\n", where.file_name(), where.line());
  std::abort();
}

}  // namespace brisal_connector_core

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  brisal_connector_core::try_input({reinterpret_cast<const char*>(bytes), size});
  return 0;
}

// How the operating system's services fail: with its own error, or with one of a few refusals.
#pragma once

#include <system_error>
#include <type_traits>

#include "base/result.hpp"

namespace brisal_connector_core {

template <class T = void>
using IoResult = Result<T, std::error_code>;

/// Compares with an error directly: `result.error() == IoError::TooLarge`.
enum class IoError { NotRegularFile = 1, LinkedFolder, TooLarge, Changed, EndOfFile, Locked };

std::error_code make_error_code(IoError error);

inline bool is_not_found(std::error_code error) {
  return error == std::errc::no_such_file_or_directory;
}

}  // namespace brisal_connector_core

template <>
struct std::is_error_code_enum<brisal_connector_core::IoError> : std::true_type {};

// Expected failures are values: a Result holds what was asked for, or why it was not had.
#pragma once

#include <expected>
#include <utility>

namespace brisal_connector_core {

template <class T, class E>
using Result = std::expected<T, E>;

template <class E>
[[nodiscard]] constexpr std::unexpected<E> fail(E error) {
  return std::unexpected<E>(std::move(error));
}

/// Passes on the error of a failed result: `if (!name) return fail(name);`.
template <class T, class E>
[[nodiscard]] constexpr std::unexpected<E> fail(const Result<T, E>& failed) {
  return std::unexpected<E>(failed.error());
}

}  // namespace brisal_connector_core

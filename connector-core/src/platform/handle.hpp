// Ownership of a file descriptor or a Windows handle.
#pragma once

#include <cstdint>
#include <utility>

namespace brisal_connector_core {

class Handle {
 public:
  // Not 0, which is a valid descriptor; a failed POSIX `open` returns -1 and so makes an empty
  // handle.
  static constexpr std::intptr_t none = -1;

  Handle() = default;
  explicit Handle(std::intptr_t value) : value_(value) {}
  Handle(Handle&& other) noexcept : value_(std::exchange(other.value_, none)) {}
  // The old value moves into the parameter and is closed with it, so even moving a handle onto
  // itself keeps it open.
  Handle& operator=(Handle other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  ~Handle() {
    if (value_ != none) close(value_);
  }

  explicit operator bool() const { return value_ != none; }
  std::intptr_t value() const { return value_; }

 private:
  static void close(std::intptr_t value);

  std::intptr_t value_ = none;
};

}  // namespace brisal_connector_core

// Buffers for tokens, keys and decrypted text, which are zeroed before their memory is released.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/bytes.hpp"

namespace brisal_connector_core {

/// Zeroes memory in a way that the optimiser cannot drop.
void wipe(void* memory, std::size_t size);

/// Takes the same time wherever the first difference lies; only the lengths may leak.
[[nodiscard]] bool constant_time_equal(ByteView left, ByteView right);

/// A growable text or byte string that leaves no copy behind when it grows, shrinks or dies.
class SecretText {
 public:
  SecretText() = default;
  template <std::convertible_to<std::string_view> Text>
  SecretText(const Text& text) {
    append(text);
  }
  SecretText(const SecretText& other) { append(other); }
  SecretText(SecretText&& other) noexcept { swap(other); }
  SecretText& operator=(SecretText other) noexcept {
    swap(other);
    return *this;
  }
  ~SecretText();

  [[nodiscard]] char* data() { return data_; }
  [[nodiscard]] const char* data() const { return data_; }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] std::string_view view() const { return {data_, size_}; }
  operator std::string_view() const { return view(); }

  void reserve(std::size_t capacity);
  /// New bytes are zero.
  void resize(std::size_t size);
  /// New bytes are left as they are, for a caller that writes every one of them.
  void resize_for_overwrite(std::size_t size);
  void append(std::string_view text) {
    // Inline, since JSON is written a few characters at a time.
    const std::size_t count = text.size();
    if (count == 0) return;
    if (capacity_ - size_ < count) reserve(size_ + count);
    std::memcpy(data_ + size_, text.data(), count);
    size_ += count;
  }
  void push_back(char byte) { append({&byte, 1}); }
  void remove_prefix(std::size_t count);
  /// Keeps the memory for reuse.
  void clear() { resize(0); }
  void swap(SecretText& other) noexcept;

  bool operator==(const SecretText& other) const { return constant_time_equal(*this, other); }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

/// Key material of a fixed size.
template <std::size_t Size>
struct SecretBytes : std::array<std::uint8_t, Size> {
  SecretBytes() : std::array<std::uint8_t, Size>{} {}
  SecretBytes(const SecretBytes&) = default;
  SecretBytes& operator=(const SecretBytes&) = default;
  ~SecretBytes() { wipe(this->data(), Size); }

  bool operator==(const SecretBytes& other) const { return constant_time_equal(*this, other); }
};

}  // namespace brisal_connector_core

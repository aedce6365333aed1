/*
 * Growth moves the text to a fresh buffer, and the outgrown one is zeroed and freed by the
 * destructor of a temporary. Shrinking, by a resize or by dropping a prefix, zeroes the bytes that
 * fall off the end.
 */
#include "base/secret.hpp"

#include <sodium/utils.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace brisal_connector_core {

void wipe(void* memory, std::size_t size) {
  if (size > 0) sodium_memzero(memory, size);
}

bool constant_time_equal(ByteView left, ByteView right) {
  return left.size() == right.size() &&
         (left.empty() || sodium_memcmp(left.data(), right.data(), left.size()) == 0);
}

// Bytes beyond the size are wiped as they are given up, so only the size is left to wipe here.
SecretText::~SecretText() {
  wipe(data_, size_);
  if (data_ != nullptr) std::allocator<char>().deallocate(data_, capacity_);
}

void SecretText::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  SecretText larger;
  // At least doubling, so that 16 bytes asked for 17 become 32, spares repeated appends a copy
  // each time.
  larger.capacity_ = std::max(capacity, 2 * capacity_);
  larger.data_ = std::allocator<char>().allocate(larger.capacity_);
  larger.size_ = size_;
  std::copy_n(data_, size_, larger.data_);
  swap(larger);
}

void SecretText::resize(std::size_t size) {
  reserve(size);
  // Going from 5 to 8 zeroes bytes 5 to 7 as new; going from 8 to 5 zeroes the same bytes as given
  // up.
  wipe(data_ + std::min(size, size_), std::max(size, size_) - std::min(size, size_));
  size_ = size;
}

void SecretText::resize_for_overwrite(std::size_t size) {
  reserve(size);
  if (size < size_) wipe(data_ + size, size_ - size);
  size_ = size;
}

// `count` must not exceed the size, or the subtraction wraps round.
void SecretText::remove_prefix(std::size_t count) {
  if (count == 0) return;
  std::memmove(data_, data_ + count, size_ - count);
  resize(size_ - count);
}

void SecretText::swap(SecretText& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
}

}  // namespace brisal_connector_core

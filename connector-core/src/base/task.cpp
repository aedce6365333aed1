#include "base/task.hpp"

#include <array>
#include <bit>
#include <new>
#include <utility>

#include "base/build_settings.hpp"

namespace brisal_connector_core::detail {
namespace {

/// Sizes of 64 bytes to 4 KiB, each class twice the one before. Larger frames are rare.
constexpr std::size_t smallest_frame = 64;
constexpr std::size_t frame_classes = 7;
/// A request's tasks begin and end in turn, so few frames of a class are free at once; those of a
/// crowd go back to the system.
constexpr std::size_t kept_per_class = 64;

struct FreeFrame {
  FreeFrame* next;
};

struct KeptFrames {
  FreeFrame* first = nullptr;
  std::size_t count = 0;
};

/// Trivially destructible, so that it outlasts whatever a thread ends last.
struct FramePool {
  std::array<KeptFrames, frame_classes> classes;
  bool closed = false;
};

thread_local constinit FramePool pool;

/// Gives the kept frames back when the thread ends; a frame released after that goes back at once.
struct PoolCloser {
  PoolCloser() = default;
  PoolCloser(const PoolCloser&) = delete;
  PoolCloser& operator=(const PoolCloser&) = delete;
  ~PoolCloser() {
    pool.closed = true;
    for (std::size_t index = 0; index < frame_classes; ++index) {
      for (FreeFrame* frame = pool.classes[index].first; frame;) {
        ::operator delete(std::exchange(frame, frame->next));
      }
    }
  }
};

thread_local PoolCloser closer;

constexpr std::size_t class_of(std::size_t size) {
  return size <= smallest_frame ? 0 : std::bit_width((size - 1) / smallest_frame);
}

}  // namespace

// Frames go back unsized, since the Windows build's library declares no sized delete.
void* allocate_frame(std::size_t size) {
  const std::size_t index = class_of(size);
  if (sanitized_build || index >= frame_classes) return ::operator new(size);
  KeptFrames& kept = pool.classes[index];
  if (!kept.first) return ::operator new(smallest_frame << index);
  --kept.count;
  return std::exchange(kept.first, kept.first->next);
}

void release_frame(void* frame, std::size_t size) noexcept {
  const std::size_t index = class_of(size);
  if (sanitized_build || index >= frame_classes) {
    ::operator delete(frame);
    return;
  }
  KeptFrames& kept = pool.classes[index];
  if (pool.closed || kept.count == kept_per_class) {
    ::operator delete(frame);
    return;
  }
  [[maybe_unused]] const PoolCloser& closing = closer;
  kept.first = new (frame) FreeFrame{kept.first};
  ++kept.count;
}

}  // namespace brisal_connector_core::detail

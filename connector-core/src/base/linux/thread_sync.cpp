// The standard library's locks and condition variable, built in the room that the header keeps,
// and its threads.
#include "base/thread_sync.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <thread>

namespace brisal_connector_core {
namespace {

template <class Native, std::size_t Bytes>
Native& native(detail::NativeRoom<Bytes>& room) {
  static_assert(sizeof(Native) <= Bytes && alignof(Native) <= alignof(detail::NativeRoom<Bytes>));
  return *std::launder(reinterpret_cast<Native*>(room.bytes.data()));
}

template <class Native, std::size_t Bytes>
void build(detail::NativeRoom<Bytes>& room) {
  static_assert(sizeof(Native) <= Bytes && alignof(Native) <= alignof(detail::NativeRoom<Bytes>));
  std::construct_at(reinterpret_cast<Native*>(room.bytes.data()));
}

}  // namespace

Mutex::Mutex() noexcept { build<std::mutex>(native_); }
Mutex::~Mutex() { std::destroy_at(&native<std::mutex>(native_)); }
void Mutex::acquire() { native<std::mutex>(native_).lock(); }
void Mutex::release() { native<std::mutex>(native_).unlock(); }

SharedMutex::SharedMutex() noexcept { build<std::shared_mutex>(native_); }
SharedMutex::~SharedMutex() { std::destroy_at(&native<std::shared_mutex>(native_)); }
void SharedMutex::acquire_sole() { native<std::shared_mutex>(native_).lock(); }
void SharedMutex::release_sole() { native<std::shared_mutex>(native_).unlock(); }
void SharedMutex::acquire_shared() { native<std::shared_mutex>(native_).lock_shared(); }
void SharedMutex::release_shared() { native<std::shared_mutex>(native_).unlock_shared(); }

ThreadCondition::ThreadCondition() noexcept { build<std::condition_variable>(native_); }
ThreadCondition::~ThreadCondition() { std::destroy_at(&native<std::condition_variable>(native_)); }
void ThreadCondition::notify_one() { native<std::condition_variable>(native_).notify_one(); }
void ThreadCondition::notify_all() { native<std::condition_variable>(native_).notify_all(); }

bool ThreadCondition::wait_once(Mutex::Lock& lock, Instant deadline) {
  // The lock stays the caller's: the standard one only borrows the mutex for the wait.
  std::unique_lock held(native<std::mutex>(lock.owner_->native_), std::adopt_lock);
  auto& condition = native<std::condition_variable>(native_);
  bool in_time = true;
  if (deadline == never) {
    // The caller looks again after a wake-up.
    // NOLINTNEXTLINE(bugprone-spuriously-wake-up-functions,cert-con36-c,cert-con54-cpp)
    condition.wait(held);
  } else {
    in_time = condition.wait_until(held, deadline) == std::cv_status::no_timeout;
  }
  held.release();
  return in_time;
}

void start_detached_thread(std::move_only_function<void()> work) {
  std::thread(std::move(work)).detach();
}

}  // namespace brisal_connector_core

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "base/event_loop.hpp"

namespace brisal_connector_core {
namespace {

/// Keeps this thread, and the threads that it starts meanwhile, on the processor that it is on. A
/// worker that wakes the loop's thread is then often overtaken by it before it has finished.
class OneProcessor {
 public:
  OneProcessor() {
    ::sched_getaffinity(0, sizeof all_, &all_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(::sched_getcpu(), &one);
    ::sched_setaffinity(0, sizeof one, &one);
  }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;
  ~OneProcessor() { ::sched_setaffinity(0, sizeof all_, &all_); }

 private:
  cpu_set_t all_{};
};

const std::thread::id test_thread = std::this_thread::get_id();
std::atomic<int> freed_elsewhere = 0;

struct DiskError : std::runtime_error {
  using runtime_error::runtime_error;
  DiskError(const DiskError&) = default;
  DiskError& operator=(const DiskError&) = default;
  ~DiskError() override {
    if (std::this_thread::get_id() != test_thread) ++freed_elsewhere;
  }
};

TEST(Offload, AFailureEndsOnTheThreadThatCaughtIt) {
  const OneProcessor one_processor;
  EventLoop loop;
  for (int round = 0; round < 200; ++round) {
    try {
      loop.run(offload([] { throw DiskError("disk"); }));
      ADD_FAILURE() << "nothing was thrown";
    } catch (const DiskError& error) {
      EXPECT_STREQ(error.what(), "disk");
    }
  }
  EXPECT_EQ(freed_elsewhere, 0);
}

}  // namespace
}  // namespace brisal_connector_core

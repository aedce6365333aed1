// The entry point of every unit test program.

#include <gmock/gmock.h>

#include <iostream>
#include <memory>
#include <string>

namespace {

std::string full_name(const testing::TestInfo& test) {
  return std::string(test.test_suite_name()) + '.' + test.name();
}

/// GoogleTest's brief output leaves out which test it skipped, and which one a program that hung
/// was in: each test is named as it begins and as it ends, in the marks that `scripts/step` reads.
/// Each line is flushed, since a program that hangs is killed before it could flush.
class ProgressReporter final : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& test) override {
    current_ = &test;
    std::cout << " ▶ " << full_name(test) << std::endl;
  }
  // GoogleTest holds its lock meanwhile, so the test is not asked of it.
  void OnTestPartResult(const testing::TestPartResult& part) override {
    if (!part.skipped()) return;
    std::cout << "skipped: " << full_name(*current_) << " [" << part.message() << "]" << std::endl;
  }
  void OnTestEnd(const testing::TestInfo& test) override {
    // A skipped one has ended with its line above.
    const testing::TestResult& result = *test.result();
    if (result.Skipped()) return;
    std::cout << (result.Failed() ? " × " : " ✓ ") << full_name(test) << " ("
              << result.elapsed_time() << " ms)" << std::endl;
  }

  const testing::TestInfo* current_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  GTEST_FLAG_SET(brief, true);
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(
      std::make_unique<ProgressReporter>().release());
  return RUN_ALL_TESTS();
}

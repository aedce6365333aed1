// The entry point of every unit test program.

#include <gmock/gmock.h>

#include <iostream>
#include <memory>

namespace {

/// GoogleTest's brief output leaves out which test it skipped.
class SkipReporter final : public testing::EmptyTestEventListener {
  void OnTestPartResult(const testing::TestPartResult& part) override {
    if (!part.skipped()) return;
    std::cout << "skipped: " << current_->test_suite_name() << '.' << current_->name() << " ["
              << part.message() << "]\n";
  }
  void OnTestStart(const testing::TestInfo& test) override { current_ = &test; }

  const testing::TestInfo* current_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  GTEST_FLAG_SET(brief, true);
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<SkipReporter>().release());
  return RUN_ALL_TESTS();
}

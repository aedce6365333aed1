/*
 * Starts the probe as a child in its various roles and checks what the process layer reports:
 * arguments, environment, output lines, exit codes, listening ports and lifetimes. The fixture's
 * start gathers the children's output in `lines`, and hears_lines waits until enough has arrived.
 * A child's life is judged from outside by a file lock, which the system releases when its holder
 * dies.
 */
#include "platform/process.hpp"

#include <gmock/gmock.h>

#include <cstdlib>
#include <thread>

#include "base/event_loop.hpp"
#include "base/guarded.hpp"
#include "base/text.hpp"
#include "platform/files.hpp"
#include "platform/network.hpp"
#include "probe.hpp"
#include "support/eventually.hpp"
#include "support/temp_folder.hpp"

namespace brisal_connector_core {
namespace {

using testing::UnorderedElementsAre;

class Process : public testing::Test {
 protected:
  // Lines of both output streams, and of every child that the test starts, end up in the same
  // vector.
  ChildProcess start(std::vector<std::string> arguments) {
    const auto keep = [this](std::string_view line) { lines.lock()->emplace_back(line); };
    return ChildProcess::start({probe_path(), std::move(arguments)}, keep).value();
  }

  // The count covers the whole test, not one child: a second child's first line makes it 2.
  bool hears_lines(std::size_t count) {
    return eventually([&] { return lines.lock()->size() >= count; });
  }

  // Tries to take the lock, so a failed try is read as a sign that the holder still lives.
  bool lock_is_free() const { return File::open(lock, File::Mode::Update)->try_lock().has_value(); }

  EventLoop loop;
  TempFolder folder;
  const Path lock = folder / "lock";
  const std::string lock_name = path_for_display(lock);
  // Belongs to the fixture and so outlives the children, which are locals of the test bodies while
  // their callbacks point here.
  Guarded<std::vector<std::string>> lines;
};

TEST_F(Process, ArgumentsArriveAsGiven) {
  for (const char* word : {"", "two words", "a\"b", R"(\"quoted\" )", R"(C:\a b\)", R"(\\x\\)",
                           "%PATH% $HOME & *", "Größe 🖼"}) {
    // The word `next` shows whether a badly quoted word, such as one ending in a backslash,
    // swallowed its neighbour.
    EXPECT_EQ(ask_probe({"echo", word, "next"}), std::string(word) + "\nnext");
  }
}

TEST_F(Process, GivenEnvironmentReplacesOurs) {
  // putenv keeps the pointer instead of copying the text, so the array must outlive this test.
  static char assignment[] = "OURS=inherited";
  ASSERT_EQ(putenv(assignment), 0);
  EXPECT_EQ(ask_probe({"environment", "OURS"}), "inherited");
  const Environment given{{{"TOKEN", "ä=b c"}, {"EMPTY", ""}}};
  EXPECT_EQ(ask_probe({"environment", "TOKEN", "EMPTY", "OURS"}, given), "ä=b c\n\nunset");
}

TEST_F(Process, ExitCodeIsReportedAndAMissingProgramIsAnError) {
  ChildProcess child = start({"exit", "7"});
  EXPECT_EQ(loop.run(child.wait()), 7);
  // Waiting again after the exit gives the same code.
  EXPECT_EQ(loop.run(child.wait()), 7);

  const ProgramCall missing{folder / "missing.exe"};
  EXPECT_TRUE(is_not_found(ChildProcess::start(missing, nullptr).error()));
  EXPECT_TRUE(is_not_found(start_detached(missing).error()));
}

TEST_F(Process, BothStreamsAreDrainedWhateverTheyCarry) {
  ChildProcess child = start({"chatter"});
  EXPECT_EQ(loop.run(child.wait()), 0);
  // The exit can be seen before the last lines are delivered, so they are awaited separately.
  ASSERT_TRUE(hears_lines(5));
  // The probe's line of 1048576 letters arrives cut to 8192, and the carriage return before a line
  // feed is dropped. The two streams have no order between them, so none is expected.
  EXPECT_THAT(*lines.lock(), UnorderedElementsAre(std::string(8192, 'x'), "\xff\xfe", "",
                                                  "last without an end", "complaint"));
}

TEST_F(Process, WaitCanBeGivenUpAndKillEndsTheChild) {
  ChildProcess child = start({"stay"});
  // Giving up the wait leaves the child running, and it can still be killed and waited for.
  EXPECT_FALSE(loop.run(with_timeout(1ms, child.wait())));
  child.kill();
  EXPECT_NE(loop.run(child.wait()), 0);
}

TEST_F(Process, AListenerIsKnownByItsOwner) {
  ChildProcess first = start({"listen"});
  ASSERT_TRUE(hears_lines(1));
  const ChildProcess second = start({"listen"});
  ASSERT_TRUE(hears_lines(2));
  // The index equals the order of starting, because the first child's port was awaited before the
  // second child started.
  const auto port = [&](std::size_t child) {
    return parse_integer<std::uint16_t>(lines.lock()->at(child)).value();
  };

  // Only an administrator could listen on the discard service's port.
  constexpr std::uint16_t nobodys_port = 9;
  EXPECT_TRUE(accepts_on_loopback(port(0)));
  EXPECT_FALSE(accepts_on_loopback(nobodys_port));
  if (!listening_address(first.id(), port(0)).has_value()) {
    GTEST_SKIP() << "Wine names no listener's owner";
  }
  EXPECT_EQ(listening_address(first.id(), port(0)), ListeningAddress::Loopback);
  EXPECT_EQ(listening_address(second.id(), port(1)), ListeningAddress::Loopback);
  // The port is being listened on, but by the second child, so the first is not named as its
  // owner.
  EXPECT_EQ(listening_address(first.id(), port(1)), ListeningAddress::None);
  first.kill();
  loop.run(first.wait());
  EXPECT_EQ(listening_address(first.id(), port(0)), ListeningAddress::None);
}

TEST_F(Process, DeadlineEndsAProgramThatNeverAnswers) {
  EXPECT_EQ(run_program({probe_path(), {"stay"}}, 10ms).error(), std::errc::timed_out);
}

TEST_F(Process, ChildOutlivesTheThreadThatStartedItButNotItsObject) {
  std::optional<ChildProcess> child;
  // Linux sends a parent-death signal when the starting thread ends, not only the whole process,
  // so a child tied to this short-lived thread would die at the join.
  std::thread([&] { child.emplace(start({"hold-lock", lock_name})); }).join();
  ASSERT_TRUE(hears_lines(1));
  EXPECT_FALSE(lock_is_free());
  child.reset();
  EXPECT_TRUE(eventually([&] { return lock_is_free(); }));
}

TEST_F(Process, KillingTheParentEndsItsChild) {
  // The line awaited below comes from the grandchild and is passed on by the parent, so by then
  // the grandchild holds the lock. Killing the parent must free it.
  ChildProcess parent = start({"supervise-lock-holder", lock_name});
  EXPECT_TRUE(parent.is_bound_to_parent());
  ASSERT_TRUE(hears_lines(1));
  ASSERT_FALSE(lock_is_free());
  parent.kill();
  EXPECT_TRUE(eventually([&] { return lock_is_free(); }));
}

}  // namespace

}  // namespace brisal_connector_core

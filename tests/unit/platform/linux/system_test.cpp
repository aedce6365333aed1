/*
 * Checks the Linux side of the platform layer against the real system: permission bits, pipes,
 * inherited descriptors, limits and XDG folders. Where a process's own environment or limits
 * decide the answer, the question goes to the probe as a child process, and what it prints is
 * compared. Files that a test needs lie in a TempFolder.
 */
#include "platform/system.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include "platform/files.hpp"
#include "probe.hpp"
#include "support/eventually.hpp"
#include "support/temp_folder.hpp"

namespace brisal_connector_core {
namespace {

namespace fs = std::filesystem;

TEST(System, WhatIsCreatedIsPrivate) {
  const TempFolder folder;
  ASSERT_TRUE(ensure_private_dir(folder / "a" / "b"));
  ASSERT_TRUE(write_file_atomically(folder / "file", ""));
  // `a` is only a step on the way to `b`, so parents made along the way must be private too.
  EXPECT_EQ(fs::status(folder / "a").permissions(), fs::perms(0700));
  EXPECT_EQ(fs::status(folder / "file").permissions(), fs::perms(0600));
}

TEST(System, NamedPipeIsRefusedWithoutWaitingForItsOtherEnd) {
  const TempFolder folder;
  const Path pipe = folder / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A plain open of a pipe blocks until someone opens its other end, which nobody does here, so a
  // regression would hang the test.
  EXPECT_EQ(read_capped(pipe, 100).error(), IoError::NotRegularFile);
  EXPECT_EQ(File::open(pipe, File::Mode::Append).error(), IoError::NotRegularFile);
}

TEST(System, ChildInheritsNoSocket) {
  const Handle socket(::socket(AF_INET, SOCK_STREAM, 0));
  // `test -e` exits with 1 for a missing path, so 1 means that the shell has no descriptor of the
  // socket's number.
  const std::string open_there = "test -e /proc/self/fd/" + std::to_string(socket.value());
  EXPECT_EQ(run_program({"/bin/sh", {"-c", open_there}}, patience)->exit_code, 1);
}

TEST(System, AChildGetsTheLimitOfOpenFilesThatWeWereStartedWith) {
  const auto run =
      run_program({"/usr/bin/prlimit",
                   {"--nofile=512:4096", "--", probe_path().native(), "raise-open-file-limit",
                    "/bin/sh", "-c", "ulimit -Sn; ulimit -Hn"}},
                  patience);
  // The probe raises its soft limit from 512 to 4096 and prints that, yet the shell it starts
  // reports 512 and 4096 again.
  EXPECT_EQ(run->output, "4096\n512\n4096\n");
}

TEST(System, FoldersFollowTheXdgRules) {
  // A relative XDG_DATA_HOME is ignored in favour of the default below HOME.
  EXPECT_EQ(ask_probe({"folders"}, {{{"HOME", "/h"}, {"XDG_DATA_HOME", "relative"}}}),
            "/h/.config/app\n/h/.local/share/app\n/h/.local/share/app/logs\nnone");

  const TempFolder config;
  put_file(config / "user-dirs.dirs",
           "# XDG_DOWNLOAD_DIR=\"/old\"\nXDG_DOWNLOAD_DIR=\"$HOME/Laden\"\n");
  const std::string text = config.path();
  EXPECT_EQ(ask_probe({"folders"},
                      {{{"HOME", "/h"}, {"XDG_CONFIG_HOME", text}, {"XDG_DATA_HOME", "/d"}}}),
            text + "/app\n/d/app\n/d/app/logs\n/h/Laden");
}

TEST(System, OllamaIsFoundOnThePathAndOutlivesUs) {
  const TempFolder folder;
  // The search has to get past a missing folder and an empty entry to reach the test's folder.
  const Environment environment{{{"PATH", "/missing::" + folder.path().native()}}};
  EXPECT_EQ(ask_probe({"ollama-installed"}, environment), "no");
  EXPECT_EQ(ask_probe({"launch-ollama"}, environment), "");

  // Under any stem but platform-probe, the probe writes its first argument into `started` beside
  // itself.
  fs::copy_file(probe_path(), folder / "ollama");
  EXPECT_EQ(ask_probe({"ollama-installed"}, environment), "yes");
  EXPECT_EQ(ask_probe({"launch-ollama"}, environment), "");
  // The launching probe has already exited by now, so the file is polled for.
  EXPECT_TRUE(eventually([&] { return read_capped(folder / "started", 100) == "serve"; }));
}

}  // namespace

}  // namespace brisal_connector_core

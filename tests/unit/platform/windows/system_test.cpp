#include "platform/system.hpp"

#include <gmock/gmock.h>

#include "platform/files.hpp"
#include "platform/windows/banner.hpp"
#include "probe.hpp"
#include "support/eventually.hpp"
#include "support/temp_folder.hpp"

namespace brisal_connector_core {
namespace {

TEST(System, AbsolutePathsHaveADriveOrAShareAndARoot) {
  const std::pair<const wchar_t*, const wchar_t*> roots[] = {
      {LR"(C:\a\b)", LR"(C:\)"},
      {L"c:/a", LR"(c:\)"},
      {LR"(\\?\C:\a)", LR"(\\?\C:\)"},
      {LR"(\\nas\models\a)", LR"(\\nas\models\)"},
      {LR"(\\?\UNC\nas\models\a)", LR"(\\?\UNC\nas\models\)"},
  };
  for (const auto& [path, root] : roots) {
    EXPECT_TRUE(is_absolute_path(path)) << path_for_display(path);
    // The root keeps the drive letter's case and any long-path prefix, but ends in a backslash
    // even where the path had a slash.
    EXPECT_EQ(outermost_folder(path).native(), root);
  }
  // Windows completes some of these from its current state: `C:a` from the current folder of drive
  // C, `\a` from the current drive. A server without a share has no root either.
  for (const char* path : {"", "a", "C:", "C:a", R"(\a)", "/a", R"(\\)", R"(\\nas)"}) {
    EXPECT_FALSE(is_absolute_path(path)) << path;
  }
}

TEST(System, UnpairedSurrogateIsNoText) {
  // A lone surrogate has no UTF-8 form, so the strict conversion gives nothing, while the one for
  // display puts U+FFFD in its place.
  EXPECT_EQ(path_to_utf8(L"a\xd800"), std::nullopt);
  EXPECT_EQ(path_for_display(L"a\xd800"), "a\uFFFD");
}

TEST(System, VersionIsTheBareNumberOfTheBanner) {
  EXPECT_EQ(version_in_banner("\r\nMicrosoft Windows [Version 10.0.22631.4037]\r\n"),
            "10.0.22631.4037");
  // Without the brackets no version is recognised, even though a number is there.
  EXPECT_EQ(version_in_banner("Microsoft Windows 10.0.18362"), "");

  const auto banner = run_program({R"(C:\Windows\System32\cmd.exe)", {"/C", "ver"}}, patience);
  EXPECT_THAT(banner->output, testing::HasSubstr("Microsoft Windows"));
  EXPECT_EQ(windows_version(), version_in_banner(banner->output));
}

TEST(System, VersionIsNotAskedOfACommandInterpreterBesideTheProgram) {
  const TempFolder folder;
  const Path probe = folder.path() / probe_path().filename();
  // The copy named cmd.exe is the bait: if the version lookup ran it, it would leave `started` in
  // this folder. The probe's `version` action also makes this its current folder, so both the
  // program's folder and the current one hold the bait.
  for (const Path& copy : {probe, folder / "cmd.exe"}) put_file(copy, file_content(probe_path()));

  EXPECT_EQ(run_program({probe, {"version"}}, patience)->output, windows_version() + "\n");
  EXPECT_FALSE(file_info(folder / "started"));
}

TEST(System, ApplicationFoldersLieInTheUsersApplicationData) {
  const AppFolders folders = app_folders("app").value();
  const Path profile = home_folder().value();
  EXPECT_EQ(path_below(profile, folders.config), R"(AppData\Roaming\app)");
  // Configuration and data share the roaming folder; only the logs stay on the local side.
  EXPECT_EQ(folders.data, folders.config);
  EXPECT_EQ(path_below(profile, folders.logs), R"(AppData\Local\app\logs)");
}

TEST(System, OllamaIsFoundAndStartedInLocalApplicationData) {
  const TempFolder local;
  const Environment environment{{{"LOCALAPPDATA", path_for_display(local.path())}}};
  EXPECT_EQ(ask_probe({"ollama-installed"}, environment), "no");
  EXPECT_EQ(ask_probe({"launch-ollama"}, environment), "");

  const Path folder = local / "Programs" / "Ollama";
  // Under this name the copy reports its start in `started` instead of acting as the probe.
  put_file(folder / "ollama app.exe", file_content(probe_path()));
  EXPECT_EQ(ask_probe({"ollama-installed"}, environment), "yes");
  EXPECT_EQ(ask_probe({"launch-ollama"}, environment), "");
  // While the file is missing, read_capped gives an error, which equals no text, so the polling
  // goes on.
  EXPECT_TRUE(eventually([&] { return read_capped(folder / "started", 100) == ""; }));
}

}  // namespace

}  // namespace brisal_connector_core

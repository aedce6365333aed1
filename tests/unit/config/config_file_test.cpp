/*
 * Loads and saves the configuration in a temporary folder, and checks which files and contents are
 * refused, and with which kind of error. Tests that save also count the entries of the settings
 * folder, so a temporary file left beside the configuration fails them, and read the file again to
 * see that a refused save changed nothing.
 */
#include "config/config_file.hpp"

#include <gmock/gmock.h>

#include "platform/system.hpp"
#include "support/links.hpp"
#include "support/temp_folder.hpp"

namespace brisal_connector_core {
namespace {

using enum ConfigError::Kind;

// Turns success into an empty optional, so that one table can hold accepted and refused cases.
template <class T>
std::optional<ConfigError::Kind> refusal(const Result<T, ConfigError>& result) {
  return result ? std::nullopt : std::optional(result.error().kind);
}

class ConfigFile : public testing::Test {
 protected:
  // The iterator throws if the folder is missing, so this is for use once something has been put
  // there.
  [[nodiscard]] auto entry_count() const {
    return std::ranges::distance(std::filesystem::directory_iterator(path.parent_path()));
  }

  // Declared before `path`, which is built from it. The settings folder does not exist at first,
  // so a save has to create it.
  const TempFolder home;
  const Path path = home / "settings" / "config.json";
};

TEST_F(ConfigFile, WithoutAFileTheDeviceIsNamedAfterTheComputer) {
  const Config config = load_config(path).value();
  EXPECT_EQ(config.device_name, sanitize_device_name(computer_name().value()));
  // Loading must not leave even an empty folder behind.
  EXPECT_FALSE(std::filesystem::exists(path.parent_path()));

  ASSERT_TRUE(save_config(path, config));
  EXPECT_EQ(load_config(path).value(), config);
  EXPECT_EQ(entry_count(), 1);

  put_file(path, R"({"device_name":"computer"})");
  EXPECT_EQ(load_config(path).value().device_name, "computer");
}

TEST_F(ConfigFile, SaysWhyAFileIsRefused) {
  // Two bytes of JSON plus the padding make exactly the limit, and the line break added in the
  // next case goes one byte over.
  const std::string largest = "{}" + std::string(max_config_bytes - 2, '\n');
  const std::pair<std::string, std::optional<ConfigError::Kind>> cases[] = {
      {largest, std::nullopt},
      {largest + '\n', TooLarge},
      {R"({"paused":)", Corrupt},
      {R"({"ollama_url":"http://192.168.1.5"})", OllamaNotLoopback},
  };
  for (const auto& [text, kind] : cases) {
    put_file(path, text);
    EXPECT_EQ(refusal(load_config(path)), kind) << text.substr(0, 40);
  }
}

TEST_F(ConfigFile, NeverSavesASecretOrMoreThanTheNextStartWouldRead) {
  // A control character and letters beyond ASCII beside harmless words hide nothing.
  Config config{.device_name = "PC",
                .disabled_models = {"code\a_expired", "B\u00E4ckerei M\u00FCller \U0001F35E",
                                    "\x1B[1msurveyJobs\x1B[0m"}};
  // Each x takes one byte in the file, so the encoded text comes to exactly the limit, and the one
  // added below is too many.
  config.language.resize(max_config_bytes - encode_config(config).size(), 'x');
  ASSERT_TRUE(save_config(path, config));

  Config too_large = config;
  too_large.language += 'x';
  EXPECT_EQ(refusal(save_config(path, too_large)), TooLarge);
  // The file writes a control character as an escape, which runs into the token behind it, and
  // keeps one that splits a token; an escape sequence counts as one control character.
  for (const std::string name :
       {"Bearer abcdefgh", "Bearer\tk9PqR7sT2wXyZ0aB", "PC\neyJhbGciOiJIUzI1NiJ9",
        "PC\u0001eyJhbGciOiJIUzI1NiJ9", "bac_gt_ab\u0001cdefgh", "PC\x1B[1meyJhbGciOiJIUzI1NiJ9",
        "Bearer\x1B[0mk9PqR7sT2wXyZ0aB"}) {
    EXPECT_EQ(refusal(save_config(path, {.device_name = name})), ContainsSecret) << name;
  }
  // The refused saves have neither replaced the earlier file nor left anything beside it.
  EXPECT_TRUE(load_config(path).value() == config);
  EXPECT_EQ(entry_count(), 1);
}

TEST_F(ConfigFile, AFolderInItsPlaceIsLeftAlone) {
  put_folder(path);
  EXPECT_EQ(refusal(load_config(path)), NotRegularFile);
  EXPECT_EQ(refusal(save_config(path, {})), NotRegularFile);
  // The one entry is the folder itself: it was not replaced, and the failed save left no file next
  // to it.
  EXPECT_EQ(entry_count(), 1);
}

TEST_F(ConfigFile, FollowsNoLink) {
  const Path elsewhere = home / "elsewhere" / "config.json";
  put_file(elsewhere, "{}");
  MAKE_LINK_OR_SKIP(elsewhere, home / "config.json");
  // The target is a readable configuration, so it is the link itself that gets refused.
  EXPECT_EQ(refusal(load_config(home / "config.json")), NotRegularFile);
  EXPECT_EQ(refusal(save_config(home / "config.json", {})), NotRegularFile);

  // Here the link stands for the folder above the file. The save fails with another kind, and the
  // file behind the link keeps its content.
  MAKE_LINK_OR_SKIP(elsewhere.parent_path(), path.parent_path());
  EXPECT_EQ(refusal(save_config(path, {})), Io);
  EXPECT_EQ(file_content(elsewhere), "{}");
}

}  // namespace
}  // namespace brisal_connector_core

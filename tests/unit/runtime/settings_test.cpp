/*
 * Runs changes of settings against an assembled runtime and compares three places that must agree:
 * the configuration in memory, the saved file and the gateway. Overlapping changes are spawned in
 * the background and watched through the status subscription, while a refusing secret store shows
 * that a change of connection mode is not saved when its token cannot be handled. Language tags
 * are checked separately, without a runtime.
 */
#include "runtime/settings.hpp"

#include "runtime_fixture.hpp"

namespace brisal_connector_core {
namespace {

class Settings : public RuntimeTest {
 protected:
  void SetUp() override { assemble(); }

  void begin(Task<ConfigResult> change) {
    // The task is passed as a parameter and not captured: a coroutine keeps its parameters, but
    // the lambda object is gone once begin() returns.
    const auto check = [](Task<ConfigResult> begun) -> Task<> {
      EXPECT_TRUE(co_await std::move(begun));
    };
    background.spawn("change", check(std::move(change)));
  }
};

TEST_F(Settings, OverlappingChangesLoseNothingAndKeepTheGatewayInStep) {
  for (int change = 0; change <= 10; ++change) {
    // Changes 0 to 10 pause on even numbers and resume on odd ones, so the last one, 10, leaves
    // the connector paused with eleven models disabled.
    begin(set_paused(*runtime, change % 2 == 0));
    begin(set_model_enabled(*runtime, "model" + std::to_string(change), false));
  }
  auto status = runtime->status.subscribe();
  const auto compare = [&]() -> Task<> {
    while (runtime->config->disabled_models.size() < 11) {
      // The comparison is made after each announced change, so the gateway must already have the
      // new value when the status changes.
      co_await status.changed();
      EXPECT_EQ(runtime->gateway.paused, runtime->config->paused);
    }
  };
  ASSERT_TRUE(loop.run(with_timeout(60s, compare())));

  EXPECT_EQ(saved_config(), *runtime->config);
  EXPECT_TRUE(runtime->gateway.paused);
  EXPECT_TRUE(runtime->gateway.model_cache.is_disabled("model10"));
}

TEST_F(Settings, TheConnectionModeStaysWhenItsTokenCannotBeStoredOrRemoved) {
  const auto choose_own_tunnel = [&] {
    const JsonObject token{{"a", new_uuid()}, {"t", new_uuid()}, {"s", new_uuid()}};
    return loop.run(use_custom_tunnel(*runtime, "ai.example.com", to_base64(write_json(token))));
  };
  secrets->refuse(Set);
  EXPECT_EQ(choose_own_tunnel(), fail(CustomTunnelError::SecretStoreFailed));
  EXPECT_FALSE(saved_config().custom_tunnel);

  // This refusal takes the place of the one for Set, so the token can now be stored but not
  // removed. The return to the cloud then fails, and the custom tunnel stays in the saved file.
  secrets->refuse(Remove);
  EXPECT_TRUE(choose_own_tunnel());
  EXPECT_EQ(loop.run(use_brisalconnect_cloud(*runtime)),
            fail(CustomTunnelError::SecretStoreFailed));
  EXPECT_TRUE(saved_config().custom_tunnel);
}

TEST(Language, IsTheFirstPartOfTheTagOrElseEnglish) {
  // The cases cover a leading space, capitals and the separators "-", "_" and ".". "deu" is not
  // cut down to "de", and a well-formed "ja" still gives English.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {" pt-BR", "pt"}, {"DE_at", "de"}, {"tr.UTF-8", "tr"},
      {"deu", "en"},    {"ja", "en"},    {"", "en"}};
  for (const auto& [tag, code] : cases) EXPECT_EQ(normalize_language(tag), code) << tag;
}

}  // namespace
}  // namespace brisal_connector_core

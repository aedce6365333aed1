#include "base/held_secrets.hpp"
#include "runtime_fixture.hpp"

namespace brisal_connector_core {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Key;

constexpr CleanupStatus all_done{true, true, true, true};

class Unpairing : public RuntimeTest {
 protected:
  const SecretText token = add_site("example.com");
};

TEST_F(Unpairing, ASiteStaysOutEvenIfThatCannotBeSaved) {
  assemble();
  make_saves_fail();
  EXPECT_EQ(loop.run(unpair(*runtime)), CleanupStatus{});
  EXPECT_TRUE(loop.run(runtime->credentials.reload_gateway_auth()));
  EXPECT_FALSE(gets_in(token));
  EXPECT_EQ(runtime->status.get().site.value().link, SiteLinkState::Revoked);
  EXPECT_THAT(site.requests(), IsEmpty());

  let_saves_succeed();
  site.reply(200, "{}");
  EXPECT_EQ(loop.run(unpair(*runtime)), all_done);
  EXPECT_THAT(saved_config().sites, IsEmpty());
}

TEST_F(Unpairing, EachStepStaysPendingUntilItIsDoneAndSaved) {
  assemble();
  const auto retry = [&] { return loop.run(retry_cleanup(*runtime)); };
  const CleanupStatus site_not_told{.provisioning_deleted = true};
  const CleanupStatus secrets_left{.wordpress_notified = true, .provisioning_deleted = true};

  site.reply(503, "");
  EXPECT_EQ(loop.run(unpair(*runtime)), site_not_told);
  EXPECT_THAT(secrets->entries(), Contains(Key("site:example.com:connector_token")));

  site.reply(200, "{}");
  secrets->refuse(Remove);
  EXPECT_THAT(retry(), ElementsAre(secrets_left));

  secrets->refuse_nothing();
  make_saves_fail();
  EXPECT_THAT(retry(), ElementsAre(secrets_left));
  EXPECT_TRUE(runtime->status.get().cleanup_pending);

  let_saves_succeed();
  EXPECT_THAT(retry(), ElementsAre(all_done));
  EXPECT_THAT(retry(), IsEmpty());
  EXPECT_EQ(site.requests().size(), 2U);
  EXPECT_THAT(secrets->entries(), ElementsAre(Key("identity:ed25519"), Key("identity:x25519")));
  EXPECT_FALSE(runtime->status.get().site || runtime->status.get().cleanup_pending);
}

TEST_F(Unpairing, AnOldSitesCleanUpSparesWhatThePairedSiteUses) {
  config.sites[0].provisioning_mode = provisioning_mode_cloud;
  config.tunnel = {"cloudflare", "id", "https://pc.example.net/", site.origin()};
  ASSERT_TRUE(secrets->set(SecretKey::tunnel_token(), "in use"));
  add_site("old.example.com", SiteState::Revoked);
  config.sites[1].cleanup = {.provisioning_delete = true, .secrets = true};
  assemble();

  EXPECT_THAT(loop.run(retry_cleanup(*runtime)), ElementsAre(all_done));
  EXPECT_THAT(site.requests(), IsEmpty());
  EXPECT_THAT(secrets->entries(),
              ElementsAre(Key("identity:ed25519"), Key("identity:x25519"),
                          Key("site:example.com:connector_token"),
                          Key("site:example.com:gateway_auth"), Key("tunnel:token")));
  EXPECT_EQ(saved_config().tunnel, config.tunnel);
  EXPECT_EQ(runtime->gateway.tunnel_host, "pc.example.net");
  EXPECT_TRUE(gets_in(token));
}

TEST_F(Unpairing, TheTunnelTokenStaysHeldUntilTheServiceLetsItsRegistrationGo) {
  const SecretText tunnel_token = new_connector_token();
  config.sites[0].provisioning_mode = provisioning_mode_cloud;
  config.tunnel = {"cloudflare", "id", "https://pc.example.net/", site.origin()};
  ASSERT_TRUE(secrets->set(SecretKey::tunnel_token(), tunnel_token));
  assemble();
  const CleanupStatus registered{.wordpress_notified = true};

  site.reply(200, "{}");
  site.reply(503, R"({"error":{"code":"busy"}})");
  EXPECT_EQ(loop.run(unpair(*runtime)), registered);
  site.reply(503, R"({"error":{"code":"busy"}})");
  EXPECT_THAT(loop.run(retry_cleanup(*runtime)), ElementsAre(registered));
  EXPECT_THAT(secrets->entries(),
              ElementsAre(Key("identity:ed25519"), Key("identity:x25519"), Key("tunnel:token")));
  EXPECT_TRUE(shows_held_secret(tunnel_token));

  // The service no longer knows the registration.
  site.reply(404, R"({"error":{"code":"connector_unknown"}})");
  EXPECT_THAT(loop.run(retry_cleanup(*runtime)), ElementsAre(all_done));
  EXPECT_THAT(secrets->entries(), ElementsAre(Key("identity:ed25519"), Key("identity:x25519")));
  EXPECT_FALSE(shows_held_secret(tunnel_token));
  EXPECT_EQ(saved_config().tunnel, std::nullopt);
  EXPECT_EQ(site.requests().size(), 4U);
}

TEST_F(Unpairing, PendingStepsAreRetriedUnasked) {
  config.sites[0].state = SiteState::Revoked;
  config.sites[0].cleanup = {.wordpress_unpair = true};
  options.timings.cleanup_retry_base = 1ms;
  assemble();
  site.reply(503, "");
  site.reply(503, "");
  site.reply(200, "{}");

  background.spawn("clean-up", runtime->cleanup.run());
  ASSERT_TRUE(run_until([&] { return runtime->config->sites.empty(); }));
  EXPECT_EQ(site.requests().size(), 3U);
}

}  // namespace
}  // namespace brisal_connector_core

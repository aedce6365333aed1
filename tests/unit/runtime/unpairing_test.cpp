/*
 * Follows an unpairing from shutting the site out, through telling it, deleting the provisioned
 * tunnel and removing secrets, to dropping its entry from the configuration. Steps that fail stay
 * pending in the saved configuration and are taken up again by retry_cleanup() or the background
 * clean-up. The scripted server plays both the site and the provisioning service, so the order in
 * which replies are queued decides which step fails. The last fixture reaches the same clean-up
 * through a pairing that is aborted half-way.
 */
#include <atomic>

#include "redaction/held_secrets.hpp"
#include "runtime/pair_site.hpp"
#include "runtime_fixture.hpp"

namespace brisal_connector_core {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Key;

// A flag is also true when its step was never needed, so a site with nothing to delete can reach
// this status without any request.
constexpr CleanupStatus all_done{true, true, true, true};

class Unpairing : public RuntimeTest {
 protected:
  const SecretText token = add_site("example.com");
};

TEST_F(Unpairing, ASiteStaysOutEvenIfThatCannotBeSaved) {
  assemble();
  make_saves_fail();
  // With the save failing, no step is reported as done and the site is not contacted. The token is
  // shut out all the same, and a reload does not let it back in.
  EXPECT_EQ(loop.run(unpair(*runtime)), CleanupStatus{});
  EXPECT_TRUE(loop.run(runtime->credentials.reload_gateway_auth()));
  EXPECT_FALSE(gets_in(token));
  EXPECT_EQ(runtime->status.get().site.value().link, SiteLinkState::Revoked);
  EXPECT_THAT(site.requests(), IsEmpty());

  let_saves_succeed();
  site.reply(200, "{}");
  // A second unpairing picks up where the first one stopped, and the entry goes once everything is
  // done and saved.
  EXPECT_EQ(loop.run(unpair(*runtime)), all_done);
  EXPECT_THAT(saved_config().sites, IsEmpty());
}

TEST_F(Unpairing, EachStepStaysPendingUntilItIsDoneAndSaved) {
  assemble();
  const auto retry = [&] { return loop.run(retry_cleanup(*runtime)); };
  // The fixture's site has no provisioning, so that step counts as done from the start.
  const CleanupStatus site_not_told{.provisioning_deleted = true};
  const CleanupStatus secrets_left{.wordpress_notified = true, .provisioning_deleted = true};

  site.reply(503, "");
  EXPECT_EQ(loop.run(unpair(*runtime)), site_not_told);
  // The secrets are not touched while the site has still to be told.
  EXPECT_THAT(secrets->entries(), Contains(Key("site:example.com:connector_token")));

  site.reply(200, "{}");
  // The site now accepts, but the secrets cannot be removed. Its acceptance is saved, so the later
  // retries do not send the request again: two requests in all, the 503 and the 200.
  secrets->refuse(Remove);
  EXPECT_THAT(retry(), ElementsAre(secrets_left));

  secrets->refuse_nothing();
  // Removal is possible again but saving is not, so the step is still reported as pending.
  make_saves_fail();
  EXPECT_THAT(retry(), ElementsAre(secrets_left));
  EXPECT_TRUE(runtime->status.get().cleanup_pending);

  let_saves_succeed();
  EXPECT_THAT(retry(), ElementsAre(all_done));
  // The entry went with the last step, so there is nothing left to report on.
  EXPECT_THAT(retry(), IsEmpty());
  EXPECT_EQ(site.requests().size(), 2U);
  // The two identity keys belong to the device and not to a site. They outlive every pairing.
  EXPECT_THAT(secrets->entries(), ElementsAre(Key("identity:ed25519"), Key("identity:x25519")));
  EXPECT_FALSE(runtime->status.get().site || runtime->status.get().cleanup_pending);
}

TEST_F(Unpairing, AnOldSitesCleanUpSparesWhatThePairedSiteUses) {
  // The paired site uses the cloud's tunnel, and the revoked one added below still has a deletion
  // and its secrets pending. There is only one tunnel entry and one tunnel token, so carrying out
  // the old site's steps literally would cut off the paired one.
  config.sites[0].provisioning_mode = provisioning_mode_cloud;
  config.tunnel = {"cloudflare", "id", "https://pc.example.net/", site.origin()};
  ASSERT_TRUE(secrets->set(SecretKey::tunnel_token(), "in use"));
  add_site("old.example.com", SiteState::Revoked);
  config.sites[1].cleanup = {.provisioning_delete = true, .secrets = true};
  assemble();

  // The steps count as done without a request to the service: the old site's own secrets go, while
  // the tunnel, its token and the gateway's host name stay.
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

TEST_F(Unpairing, AnOldRegistrationsTunnelTokenGoesBesideAPairingWithoutTheCloudsTunnel) {
  // The same leftover token as above, but here the paired site has no provisioning and
  // `config.tunnel` is empty, so nothing uses the token and the old site's clean-up removes it.
  ASSERT_TRUE(secrets->set(SecretKey::tunnel_token(), new_connector_token()));
  add_site("old.example.com", SiteState::Revoked);
  config.sites[1].cleanup = {.secrets = true};
  assemble();

  EXPECT_THAT(loop.run(retry_cleanup(*runtime)), ElementsAre(all_done));
  EXPECT_THAT(secrets->entries(), ElementsAre(Key("identity:ed25519"), Key("identity:x25519"),
                                              Key("site:example.com:connector_token"),
                                              Key("site:example.com:gateway_auth")));
  EXPECT_TRUE(gets_in(token));
}

TEST_F(Unpairing, TheTunnelTokenStaysHeldUntilTheServiceLetsItsRegistrationGo) {
  const SecretText tunnel_token = new_connector_token();
  config.sites[0].provisioning_mode = provisioning_mode_cloud;
  config.tunnel = {"cloudflare", "id", "https://pc.example.net/", site.origin()};
  ASSERT_TRUE(secrets->set(SecretKey::tunnel_token(), tunnel_token));
  assemble();
  // Only the site has been told. The secrets flag stays false as well, because the tunnel token is
  // kept until the registration is gone.
  const CleanupStatus registered{.wordpress_notified = true};

  // Replies are used in order: this one answers the unpairing, and the 503 after it answers the
  // deletion at the service.
  site.reply(200, "{}");
  site.reply(503, R"({"error":{"code":"busy"}})");
  EXPECT_EQ(loop.run(unpair(*runtime)), registered);
  site.reply(503, R"({"error":{"code":"busy"}})");
  EXPECT_THAT(loop.run(retry_cleanup(*runtime)), ElementsAre(registered));
  // The site's own secrets are already removed; only the tunnel token waits for the deletion.
  EXPECT_THAT(secrets->entries(),
              ElementsAre(Key("identity:ed25519"), Key("identity:x25519"), Key("tunnel:token")));
  EXPECT_TRUE(shows_held_secret(tunnel_token));

  // The service no longer knows the registration.
  site.reply(404, R"({"error":{"code":"connector_unknown"}})");
  // An unknown registration counts as deleted, so the token, its place among the held secrets and
  // the tunnel entry can all go.
  EXPECT_THAT(loop.run(retry_cleanup(*runtime)), ElementsAre(all_done));
  EXPECT_THAT(secrets->entries(), ElementsAre(Key("identity:ed25519"), Key("identity:x25519")));
  EXPECT_FALSE(shows_held_secret(tunnel_token));
  EXPECT_EQ(saved_config().tunnel, std::nullopt);
  // One request told the site and three asked for the deletion: busy, busy, unknown.
  EXPECT_EQ(site.requests().size(), 4U);
}

TEST_F(Unpairing, PendingStepsAreRetriedUnasked) {
  // The site starts out revoked with one step pending, as after an earlier run, so the clean-up
  // task alone has to find and finish it.
  config.sites[0].state = SiteState::Revoked;
  config.sites[0].cleanup = {.wordpress_unpair = true};
  // The wait before a retry starts from this value, and two failures have to be waited out.
  options.timings.cleanup_retry_base = 1ms;
  assemble();
  site.reply(503, "");
  site.reply(503, "");
  site.reply(200, "{}");

  background.spawn("clean-up", runtime->cleanup.run());
  ASSERT_TRUE(run_until([&] { return runtime->config->sites.empty(); }));
  // Two refusals and the 200. The task sends nothing more once the entry is gone.
  EXPECT_EQ(site.requests().size(), 3U);
}

class AbortedPairing : public RuntimeTest {
 protected:
  void SetUp() override {
    // The grant below names the scripted server as its service and an endpoint under cloud.test,
    // so both are listed before assemble() hands the options to the runtime.
    options.dev_service_origins = {site.origin()};
    options.dev_endpoint_domains = {"cloud.test"};
    assemble();
  }

  /// What the site and the provisioning service answer a pairing in the cloud's mode, whose
  /// tunnel is granted. The site's host is the service's too.
  void grant_pairing() {
    // The replies must be queued in the order of the pairing's requests: the site's namespaces,
    // the site's grant, then the service's 201 with the tunnel. Replies for an abort come after
    // these.
    site.reply(200, R"({"namespaces":["brisal-ai-connector/v1"]})");
    const JsonObject grant{{"mode", "cloudflare"},
                           {"service_url", site.origin()},
                           {"ticket", "ticket"},
                           {"endpoint_zone_suffixes", JsonArray{"cloud.test"}}};
    const JsonObject reply{{"connector_token", new_connector_token()},
                           {"heartbeat_url", site.origin() + "/heartbeat"},
                           {"rotate_url", site.origin() + "/rotate"},
                           {"unpair_url", site.origin() + "/unpair"},
                           {"e2e", true},
                           {"provisioning", grant}};
    site.reply(200, write_json(reply));
    const JsonObject tunnel{{"provider", "cloudflare"},
                            {"tunnel_id", "tunnel-1"},
                            {"token", std::string(tunnel_token)}};
    // The runtime was assembled from this `config`, so the service answers with the same connector
    // id that the runtime has.
    const JsonObject provisioned{{"connector_id", config.connector_id},
                                 {"tunnel", tunnel},
                                 {"endpoint_url", "https://abcdefghijklmnopqrstuvwxyz.cloud.test"}};
    site.reply(201, write_json(provisioned));
  }

  PairingResult<PairingOutcome> pair() {
    return loop.run(
        pair_site(*runtime, parse_pairing_request(site.origin(), "ABC7K92P", true).value()));
  }

  const SecretText tunnel_token = new_connector_token();
};

TEST_F(AbortedPairing, ARefusedDeletionIsRetriedWithTheGrantedTokenKeptUntilItIsDone) {
  // The pairing's three attempts to store the token fail, and its abort's succeeds.
  std::atomic<int> refused = 0;
  // The counter comes last in the condition, so it moves only when the tunnel token is being set.
  // Its values 0, 1 and 2 are refused and the fourth attempt goes through; other keys are never
  // refused.
  secrets->before_each([&](MemorySecretStore::Operation operation, const SecretKey& key) {
    const bool refuse = operation == Set && key == SecretKey::tunnel_token() && refused++ < 3;
    return refuse ? fail(SecretStoreError::PlatformFailure) : SecretResult<>();
  });
  grant_pairing();
  // These two answer the abort: the site accepts that the pairing is undone, and the service
  // refuses to delete the tunnel.
  site.reply(200, "{}");
  site.reply(503, R"({"error":{"code":"busy"}})");
  // The caller gets the failure that ended the pairing, not the later one from the deletion.
  EXPECT_EQ(pair().error().code, "secret_store");

  // Read from the file and not from memory: what is left to do has to outlast the program.
  const Config saved = saved_config();
  ASSERT_EQ(saved.sites.size(), 1U);
  // Telling the site is not among the pending steps, because it has already accepted.
  EXPECT_EQ(saved.sites[0].cleanup, (PendingCleanup{.provisioning_delete = true, .secrets = true}));
  ASSERT_TRUE(saved.tunnel);
  // The address is saved with a trailing slash, although the grant gave it without one.
  EXPECT_EQ(saved.tunnel->service_url, site.origin() + "/");
  EXPECT_EQ(secrets->entries().at("tunnel:token"), tunnel_token.view());
  EXPECT_TRUE(shows_held_secret(tunnel_token));

  site.reply(503, R"({"error":{"code":"busy"}})");
  // The deletion is refused once more, so the token and the tunnel entry are kept for the next
  // retry, which the 204 lets finish.
  EXPECT_THAT(loop.run(retry_cleanup(*runtime)),
              ElementsAre(CleanupStatus{.wordpress_notified = true}));
  site.reply(204, "");
  EXPECT_THAT(loop.run(retry_cleanup(*runtime)), ElementsAre(all_done));
  EXPECT_THAT(secrets->entries(), ElementsAre(Key("identity:ed25519"), Key("identity:x25519")));
  EXPECT_FALSE(shows_held_secret(tunnel_token));
  EXPECT_EQ(saved_config().tunnel, std::nullopt);
  const std::vector<ReceivedRequest>& requests = site.requests();
  // Three requests for the pairing, two for its abort and two for the retries. The last, at index
  // 6, is the deletion that succeeded.
  ASSERT_EQ(requests.size(), 7U);
  EXPECT_EQ(requests[6].method, "DELETE");
  EXPECT_EQ(requests[6].path, "/v1/connectors/" + config.connector_id);
}

}  // namespace
}  // namespace brisal_connector_core

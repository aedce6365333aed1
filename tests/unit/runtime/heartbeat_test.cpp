/*
 * These tests drive heartbeat rounds and token rotations against a scripted site, on a clock that
 * the test moves by hand. The fixture shortens the timings and assembles the runtime without
 * background tasks, so a round, a rotation or the network watcher runs only where a test asks for
 * it. Rotations are fed hand-made heartbeat responses, and their results are read back from the
 * secret store, the gateway's authentication and the registry of held secrets.
 */
#include "redaction/held_secrets.hpp"
#include "runtime/network_watcher.hpp"
#include "runtime_fixture.hpp"

namespace brisal_connector_core {
namespace {

using enum SiteLinkState;

class Heartbeats : public RuntimeTest {
 protected:
  void SetUp() override {
    // The timings have to be set before assemble(), which hands the options to the runtime; the
    // rotation comes last because it needs that runtime.
    options.timings.watcher_tick = 1ms;
    options.timings.heartbeat_gather = 1ms;
    assemble();
    rotation.emplace(*runtime);
  }

  SiteResult<> round() { return loop.run(runtime->heartbeat.heartbeat_round()); }
  [[nodiscard]] SiteStatus shown() const { return runtime->status.get().site.value(); }

  // The response carries the digest of the token from add_site, so it reads as coming from a site
  // that still uses the old credentials. The queued 200 is used up only if the rotation really
  // contacts the site.
  SiteResult<bool> follow_rotation_request(const std::string& new_token = new_connector_token(),
                                           Duration interval = 1h) {
    site.reply(200, write_json(JsonObject{{"connector_token", new_token}}));
    const HeartbeatResponse reply{.rotate = true, .gateway_token_sha256 = sha256_hex(token)};
    return loop.run(rotation->follow(config.sites[0], reply, interval));
  }

  [[nodiscard]] std::optional<std::string> stored(const SecretKey& key) const {
    const auto entries = secrets->entries();
    const auto entry = entries.find(key.entry_name());
    return entry == entries.end() ? std::nullopt : std::optional(entry->second);
  }

  // Member initialisers run before SetUp(), so the site is already in `config` and its secrets are
  // stored when assemble() saves and loads them.
  const SecretText token = add_site("example.com");
  std::optional<TokenRotation> rotation;
};

TEST_F(Heartbeats, TheLinkCountsAsConnectedForAsLongAsTheSiteThinksSo) {
  // The site asks for an interval of 1 second, and 15 is what gets saved. Its offline_after of 100
  // seconds is the limit that the steps below approach.
  accept_heartbeat(token, {{"heartbeat", JsonObject{{"interval", 1}, {"offline_after", 100}}}});
  ASSERT_TRUE(round());
  EXPECT_EQ(saved_config().sites.at(0).heartbeat_interval_secs, 15U);

  // At exactly 100 seconds the link still counts as connected, although this round failed; one
  // second more puts it past the limit. The failure shows in last_error without changing the link.
  clock.advance(100s);
  EXPECT_FALSE(round());
  EXPECT_EQ(shown().link, Connected);
  EXPECT_EQ(shown().last_error, "invalid_response");

  clock.advance(1s);
  background.spawn("watcher", watch_network(*runtime));
  EXPECT_TRUE(run_until([&] { return shown().link == Offline; }));
}

TEST_F(Heartbeats, WakingFromSleepBringsTheNextOneForward) {
  accept_heartbeat(token);
  ASSERT_TRUE(round());
  const Instant regular = runtime->heartbeat.schedule().due();

  background.spawn("watcher", watch_network(*runtime));
  // The clock jumps at every poll and not just once, so that a jump also falls after the watcher
  // has first looked at the time.
  EXPECT_TRUE(run_until([&] {
    clock.advance(8h);
    return runtime->heartbeat.schedule().due() != regular;
  }));
  EXPECT_LE(runtime->heartbeat.schedule().due(), now() + options.timings.heartbeat_gather);
}

TEST_F(Heartbeats, ARotationIsPutOffByTheConnectionLockAndByTheLastOne) {
  // A rotation that is put off gives the value false and no error. The first call meets the held
  // lock, the second goes through, and the third comes within the hour since the second, as the
  // clock has not moved. One request in all shows that neither refusal reached the site.
  auto connection = runtime->connection_lock.try_lock();
  EXPECT_FALSE(follow_rotation_request().value());
  connection.reset();
  EXPECT_TRUE(follow_rotation_request().value());
  EXPECT_FALSE(follow_rotation_request().value());
  EXPECT_EQ(site.requests().size(), 1U);
}

TEST_F(Heartbeats, ARotationThatCannotBeStoredLeavesTheOldCredentialsInForce) {
  const auto before = secrets->entries();
  secrets->refuse(Set, SecretKey::site_connector_token("example.com"));
  const auto rotated = follow_rotation_request();
  ASSERT_FALSE(rotated);
  EXPECT_EQ(rotated.error().code, "secret_store");
  // Comparing all the entries also covers the gateway record: a failure at the connector token
  // must not leave a new digest behind.
  EXPECT_EQ(secrets->entries(), before);
  EXPECT_TRUE(gets_in(token));
}

TEST_F(Heartbeats, TheReplacedTokenIsKeptWithThePendingRotationUntilTheSiteCommits) {
  const SecretKey replaced = SecretKey::site_replaced_connector_token("example.com");
  const std::string old_token = stored(SecretKey::site_connector_token("example.com")).value();
  ASSERT_TRUE(follow_rotation_request());
  EXPECT_EQ(stored(replaced), old_token);
  EXPECT_TRUE(shows_held_secret(old_token));

  // The site answers a heartbeat that bore the new token with the new digest.
  const auto record =
      decode_json<GatewayAuthRecord>(stored(SecretKey::site_gateway_auth("example.com")).value());
  // After the rotation the record's current digest is the new one, so this response confirms it.
  // follow() then gives false, since no new rotation was made, yet it still drops the replaced
  // token.
  const HeartbeatResponse committed{.gateway_token_sha256 = record.value().current};
  EXPECT_FALSE(loop.run(rotation->follow(config.sites[0], committed, 1h)).value());
  EXPECT_EQ(stored(replaced), std::nullopt);
  EXPECT_FALSE(shows_held_secret(old_token));
}

TEST_F(Heartbeats, ATokenThatCannotBeStoredStaysHeldUntilAnotherRotationReplacesIt) {
  const std::string unstored = new_connector_token();
  const std::string next = new_connector_token();
  secrets->refuse(Set, SecretKey::site_connector_token("example.com"));
  // With an interval of zero the time since the last rotation cannot put off the second call,
  // although the clock stands still.
  ASSERT_FALSE(follow_rotation_request(unstored, 0s));
  EXPECT_TRUE(shows_held_secret(unstored));

  secrets->refuse_nothing();
  ASSERT_TRUE(follow_rotation_request(next, 0s));
  EXPECT_FALSE(shows_held_secret(unstored));
  EXPECT_TRUE(shows_held_secret(next));
}

}  // namespace
}  // namespace brisal_connector_core

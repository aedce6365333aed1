/*
 * Checks how the gateway's accepted tokens follow the secret store: what a failed reload leaves in
 * force, what happens when an unpairing overtakes a reload, and how often a write is tried. The
 * store is made to refuse or to wait through a hook, and the outcome is read by presenting a token
 * to the gateway.
 */
#include <atomic>

#include "runtime_fixture.hpp"

namespace brisal_connector_core {
namespace {

class GatewayAuthReload : public RuntimeTest {
 protected:
  void SetUp() override { assemble(); }

  std::string reload() {
    const auto reloaded = loop.run(runtime->credentials.reload_gateway_auth());
    return reloaded ? "ok" : reloaded.error().code;
  }

  // Its gateway record is stored in full, so only the revoked state can keep this token out.
  const SecretText revoked_token = add_site("old.example.com", SiteState::Revoked);
  const SecretText token = add_site("example.com");
  const SecretKey record = SecretKey::site_gateway_auth("example.com");
};

TEST_F(GatewayAuthReload, AdmitsOnlyThePairedSiteAndKeepsItThroughAFailure) {
  // Three failures in turn: a store that cannot be read, a record without its contents, and no
  // record at all. None of them may drop the token that assemble() loaded.
  secrets->refuse(Get);
  EXPECT_EQ(reload(), "secret_store");
  secrets->refuse_nothing();
  ASSERT_TRUE(secrets->set(record, "{}"));
  EXPECT_EQ(reload(), "local_credentials_missing");
  ASSERT_TRUE(secrets->remove(record));
  EXPECT_EQ(reload(), "local_credentials_missing");

  EXPECT_TRUE(gets_in(token));
  EXPECT_FALSE(gets_in(revoked_token));
}

TEST_F(GatewayAuthReload, OneThatBeganBeforeAnUnpairingDoesNotLetTheSiteBackIn) {
  std::atomic<bool> reading = false;
  std::atomic<bool> unpaired = false;
  // The hook holds the reload inside its read until the unpairing is recorded. The loop must go on
  // meanwhile, so the two flags are shared between threads and have to be atomic.
  secrets->before_each([&](auto, const SecretKey&) {
    reading = true;
    EXPECT_TRUE(eventually([&] { return unpaired.load(); }));
    return SecretResult<>();
  });
  const auto slow_reload = [&]() -> Task<> {
    EXPECT_TRUE(co_await runtime->credentials.reload_gateway_auth());
  };
  background.spawn("reload", slow_reload());
  ASSERT_TRUE(run_until([&] { return reading.load(); }));

  loop.run(record_site_unpaired(*runtime, "example.com", {.secrets = true}));
  EXPECT_FALSE(gets_in(token));
  // Set only after the unpairing has returned, so the reload finishes last with what it read and
  // must not put the token back.
  unpaired = true;
  loop.run(background.join());
  EXPECT_FALSE(gets_in(token));
}

TEST_F(GatewayAuthReload, AWriteIsTriedThreeTimes) {
  // With three failures every attempt is refused and the write fails; with two, the third attempt
  // succeeds. Both make three attempts.
  for (const int failures : {3, 2}) {
    int attempts = 0;
    // Each attempt begins by reading what it would have to restore.
    secrets->before_each([&](auto operation, const SecretKey&) -> SecretResult<> {
      // The operation is tested first so that only reads are counted, one for each attempt.
      if (operation == Get && ++attempts <= failures) return fail(SecretStoreError::Invalid);
      return {};
    });
    EXPECT_EQ(loop.run(runtime->credentials.store("example.com", {})).has_value(), failures < 3);
    EXPECT_EQ(attempts, 3);
  }
}

}  // namespace
}  // namespace brisal_connector_core

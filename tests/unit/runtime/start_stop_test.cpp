/*
 * Starts and stops the connector as the program does, background tasks included. A start loads
 * credentials, then images, then opens connections, and the tests break it at chosen points
 * through the phase callback, an occupied port or a refusing secret store. The stops are run with
 * locks held or with a site that never answers, to show that neither blocks the farewell or the
 * end.
 */
#include <random>

#include "runtime_fixture.hpp"

namespace brisal_connector_core {
namespace {

using enum StartupPhase;
using testing::ElementsAre;
using testing::HasSubstr;

/// A free port below those that Linux and Windows hand out for port 0: while it is free, no other
/// program that asks for a port is given it.
std::uint16_t unhanded_port() {
  std::minstd_rand random(std::random_device{}());
  for (;;) {
    // The remainder runs from 0 to 22,767, which gives ports 10,000 to 32,767.
    const auto port = static_cast<std::uint16_t>(10'000 + (random() % 22'768));
    // The listener is a temporary that is gone before the return, so the port is free again for
    // the caller.
    if (HttpServer::listen(port, {})) return port;
  }
}

class StartAndStop : public RuntimeTest {};

TEST_F(StartAndStop, ReportsItsPhasesAndSavesThePortThatItGot) {
  std::vector<StartupPhase> phases;
  options.on_phase = [&](StartupPhase phase) { phases.push_back(phase); };
  options.dev_mode = DevMode::Off;
  // The scripted site already listens on this port, so the gateway has to take another one and
  // save it.
  config.gateway_port = site.port();

  ASSERT_TRUE(start());
  EXPECT_THAT(phases, ElementsAre(Credentials, Images, Connections));
  EXPECT_NE(runtime->gateway.bound_port, site.port());
  EXPECT_EQ(saved_config().gateway_port, runtime->gateway.bound_port);
  EXPECT_FALSE(saved_config().dev_mode);
}

TEST_F(StartAndStop, AFailedSaveEndsTheStartAndFreesThePort) {
  // The port is released by the stop and needed again by the second start, so it must be one that
  // no other program is likely to be given in between.
  config.gateway_port = unhanded_port();
  ASSERT_TRUE(start());
  ASSERT_EQ(runtime->gateway.bound_port, config.gateway_port);
  loop.run(stop_connector(*runtime));

  // Saving breaks only at the last phase, after the configuration has been written and read, so it
  // is the start's own later save that fails.
  options.on_phase = [&](StartupPhase phase) {
    if (phase == Connections) make_saves_fail();
  };
  EXPECT_EQ(start(), fail(StartError::StartupConfig));
  EXPECT_TRUE(HttpServer::listen(config.gateway_port, {}));
}

TEST_F(StartAndStop, NeedsTheDeviceKeysButNotTheSitesRecord) {
  add_site("example.com");
  secrets->refuse(Get, SecretKey::identity_ed25519());
  EXPECT_EQ(start(), fail(StartError::StartupCredentials));

  // Replaces the refusal above, so the device keys can be read again. A missing site record lets
  // the start succeed and shows up later as the site's last error, which is why the test polls for
  // it.
  secrets->refuse(Get, SecretKey::site_gateway_auth("example.com"));
  ASSERT_TRUE(start());
  ASSERT_TRUE(run_until([&] { return runtime->status.get().site->last_error.has_value(); }));
  EXPECT_EQ(runtime->status.get().site->last_error, "secret_store");
}

TEST_F(StartAndStop, TheStopTakesLeaveOfTheSiteWhoeverHoldsTheLocks) {
  add_site("example.com");
  ASSERT_TRUE(start());
  // Both guards live to the end of the test, so the stop has to send its farewell without either
  // lock.
  const auto connection = runtime->connection_lock.try_lock();
  const auto round = runtime->round_lock.try_lock();
  ASSERT_TRUE(connection && round);

  loop.run(stop_connector(*runtime));
  ASSERT_EQ(site.requests().size(), 1U);
  EXPECT_THAT(site.requests()[0].body, HasSubstr(R"("state":"going_offline")"));
  EXPECT_TRUE(runtime->tasks.empty());
}

TEST_F(StartAndStop, ASiteThatNeverAnswersDoesNotHoldUpTheStop) {
  bool called = false;
  const auto silent = HttpServer::listen(0, [&](IncomingRequest&) -> Task<HttpReply> {
    called = true;
    co_await sleep_until(never);
    co_return HttpReply{};
  });
  const std::string origin = "http://127.0.0.1:" + std::to_string(silent.value().port());
  add_site("example.com");
  // add_site() fills in the scripted server's addresses, so the ones used here are pointed at the
  // silent server afterwards, before start() saves them.
  config.sites[0].site_url = origin + '/';
  config.sites[0].heartbeat_url = origin + "/heartbeat";
  options.timings.farewell = 50ms;

  ASSERT_TRUE(start());
  // Waits until a request is hanging, so that the stop meets one under way as well as its own
  // farewell, which is allowed 50 ms.
  ASSERT_TRUE(run_until([&] { return called; }));
  // Less than the thirty seconds after which the request would give up by itself.
  EXPECT_TRUE(loop.run(with_timeout(25s, stop_connector(*runtime))));
}

}  // namespace
}  // namespace brisal_connector_core

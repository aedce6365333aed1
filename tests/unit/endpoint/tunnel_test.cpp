#include <fmt/format.h>
#include <gmock/gmock.h>

#include "base/crypto.hpp"
#include "base/event_loop.hpp"
#include "base/guarded.hpp"
#include "base/log.hpp"
#include "base/record.hpp"
#include "base/scope_exit.hpp"
#include "endpoint/tunnel_slot.hpp"
#include "http/server.hpp"
#include "platform/files.hpp"
#include "platform/network.hpp"
#include "platform/system.hpp"
#include "redaction/redact.hpp"
#include "support/eventually.hpp"
#include "support/links.hpp"
#include "support/sanitizer_reports.hpp"
#include "support/temp_folder.hpp"

namespace brisal_connector_core {
namespace {

using enum TunnelError;
using enum TunnelState;

TEST(Backoff, DoublesUpToTheMaximumWithinAFifth) {
  Backoff backoff(5s, 900s);
  std::set<Duration> at_maximum;
  for (int attempt = 0; attempt < 200; ++attempt) {
    const Duration nominal = attempt < 8 ? 5s * (1 << attempt) : 900s;
    const Duration delay = backoff.next_delay();
    EXPECT_GE(delay, nominal * 4 / 5) << attempt;
    EXPECT_LE(delay, nominal * 6 / 5) << attempt;
    if (nominal == 900s) at_maximum.insert(delay);
  }
  EXPECT_LT(*at_maximum.begin(), 850s);
  EXPECT_GT(*at_maximum.rbegin(), 950s);
  backoff.reset();
  EXPECT_LE(backoff.next_delay(), 6s);
}

TEST(TunnelLog, SortsLinesByTheFirstRuleThatMatches) {
  using enum TunnelEvent;
  const std::pair<std::string_view, std::optional<TunnelEvent>> cases[] = {
      {"INF Registered tunnel connection", ConnectionRegistered},
      {"INF UNREGISTERED tunnel connection", ConnectionLost},
      {"12:00 ERR Connection terminated: unauthorized", ConnectionLost},
      {"12:00 ERR Unauthorized", CredentialRejected},
      {"Invalid tunnel secret", CredentialRejected},
      {"the Token is invalid", CredentialRejected},
      {"12:00 ERR dial failed", Error},
      {"Error: dial failed", Error},
      {"time=0 level=error", Error},
      {"INF token loaded, no terror", std::nullopt},
      {"ERR \xff", std::nullopt},
  };
  for (const auto& [line, event] : cases) EXPECT_EQ(classify_cloudflared_line(line), event) << line;
}

TEST(TunnelBinary, MustMatchItsEntryInTheLockFile) {
  const TempFolder folder;
  const Path binary = folder / "client";
  const Path lock = folder / "lock.json";
  const std::string digest = sha256_hex("program");
  const auto verify = [&](const Path& path, std::string_view entry, const std::string& expected) {
    put_file(lock, write_json({{"version", "1"}, {"sha256", JsonObject{{entry, expected}}}}));
    return verify_packaged_tunnel(path, lock);
  };

  put_file(binary, "program");
  EXPECT_EQ(verify_packaged_tunnel(binary, lock).error(), TunnelBinaryMissing);
  EXPECT_EQ(verify(binary, tunnel_lock_entry, " " + ascii_upper(digest) + "\n")->digest, digest);
  EXPECT_EQ(verify(binary, "another-target", digest).error(), TunnelBinaryUnverified);
  EXPECT_EQ(verify(binary, tunnel_lock_entry, sha256_hex("other")).error(), TunnelBinaryUnverified);
  EXPECT_EQ(verify(folder.path(), tunnel_lock_entry, digest).error(), TunnelBinaryUnverified);
  EXPECT_EQ(verify(folder / "absent", tunnel_lock_entry, digest).error(), TunnelBinaryMissing);
  put_file(lock, "{");
  EXPECT_EQ(verify_packaged_tunnel(binary, lock).error(), TunnelBinaryUnverified);
}

TEST(TunnelBinary, IsNotTakenThroughALink) {
  const TempFolder folder;
  const Path binary = folder / "client";
  const Path link = folder / "link";
  put_file(binary, "program");
  MAKE_LINK_OR_SKIP(binary, link);
  // Whoever can point the link elsewhere could swap the program between the check and the start.
  EXPECT_EQ(verify_tunnel_binary(link, sha256_hex("program")).error(), TunnelBinaryUnverified);
  EXPECT_EQ(measure_tunnel_binary(link).error(), TunnelBinaryUnverified);
}

TEST(ChildSanitizerReports, GoWhereOursGo) {
  const auto ours = own_sanitizer_report_path();
  if (!ours) GTEST_SKIP() << "no sanitizer of this run writes a file";
  const TempFolder home;
  put_file(home / "sanitizer-report.1", "a note of a child's sanitizer\n");
  hand_on_sanitizer_reports(home.path());

  const Path handed_on = Path(*ours) += ".1";
  const ScopeExit tidy([&] { std::filesystem::remove(handed_on); });
  EXPECT_EQ(file_content(handed_on), "a note of a child's sanitizer\n");
}

struct Launch {
  std::int64_t started_ms = 0;
  std::vector<std::string> arguments;
  std::string token;
  std::uint16_t metrics_port = 0;
};
BOOST_DESCRIBE_STRUCT(Launch, (), (started_ms, arguments, token, metrics_port))

using StatusTest = std::function<bool(const TunnelStatus&)>;

/// Another program may take a client's metrics port before the client does, and the client then
/// ends. So a test asks for a ready client after at least the restarts that it caused.
StatusTest connected_after(std::uint32_t restarts) {
  return [=](const TunnelStatus& status) {
    return status.state == Connected && !status.last_error && status.restarts >= restarts;
  };
}

class Tunnel : public testing::Test {
 protected:
  TunnelLauncher copy_of_the_peer(const Path& into) const {
    const Path copy = into / tunnel_program_name;
    std::filesystem::create_directories(into);
    std::filesystem::copy_file(TUNNEL_PEER, copy);
    return {measure_tunnel_binary(copy).value(), home};
  }

  /// A slot of its own, which reports to `history` in place of `slot`.
  std::unique_ptr<TunnelSlot> another_slot(TunnelTimings timings) {
    auto made = std::make_unique<TunnelSlot>(copy_of_the_peer(folder / "another"), timings,
                                             [this] { note_status(); });
    watched = made.get();
    return made;
  }

  /// Lets the client become ready and then ends it, `times` over.
  void end_each_ready_client(int times) {
    std::uint32_t ended = 0;
    for (int time = 0; time < times; ++time) {
      loop.run(reach(connected_after(ended)));
      // The ready client is the last one started, since the next starts only once it has ended.
      ended = watched->status().restarts + 1;
      answers(launches().back(), "/exit");
    }
    loop.run(reach(connected_after(ended)));
  }

  void note_status() {
    history.push_back(watched->status());
    changed.notify_all();
  }

  Task<> reach(StatusTest wanted) {
    const Instant deadline = now() + 60s;
    while (std::ranges::none_of(history, wanted)) {
      if (!co_await changed.wait(deadline)) throw std::runtime_error("the status never came");
    }
  }

  std::vector<Launch> launches() const {
    std::vector<Launch> all;
    if (!entry_exists(home / "launches.jsonl")) return all;
    const std::string text = file_content(home / "launches.jsonl");
    for (const std::string_view line : split(text, '\n')) {
      if (const auto launch = decode_json<Launch>(line)) all.push_back(*launch);
    }
    return all;
  }

  Task<> reach(TunnelStatus wanted) {
    return reach([=](const TunnelStatus& status) { return status == wanted; });
  }

  bool answers(const Launch& launch, const std::string& path = "/ready") {
    const std::string url = "http://127.0.0.1:" + std::to_string(launch.metrics_port) + path;
    return loop.run(build_loopback_client().fetch({.url = url}, unbounded_body)).has_value();
  }

  /// How often the log gave this reason for the port.
  std::size_t reports(std::string_view reason, std::uint16_t port) {
    const std::string quoted = fmt::format("reason=\"{}\"", reason);
    const std::string ending = fmt::format(" port={}\n", port);
    return std::ranges::count_if(*log_lines.lock(), [&](const std::string& line) {
      return line.contains(quoted) && line.ends_with(ending);
    });
  }

  /// How often the log said that another program's listener held the port.
  std::size_t reports_of_another_listener(std::uint16_t port) {
    return reports("tunnel_listener_not_ours", port);
  }

  /// Takes the port, once whoever held it has let go. Nothing if yet another program took it.
  std::optional<HttpServer> take_port(std::uint16_t port, HttpHandler answer) {
    std::optional<HttpServer> taken;
    std::ignore = loop.run(comes_true([&] {
      if (auto server = HttpServer::listen(port, answer)) taken.emplace(std::move(*server));
      return taken.has_value();
    }));
    return taken;
  }

  /// Gives the step that ends it.
  std::function<void()> keep_log_lines() {
    set_log_output(LogFilter::standard(),
                   [this](std::string_view line) { log_lines.lock()->emplace_back(line); });
    return [] { set_log_output(*LogFilter::parse("off"), nullptr); };
  }

  EventLoop loop;
  /// What was logged, from any thread. It outlives the slots below, which log as they end.
  Guarded<std::vector<std::string>> log_lines;
  ScopeExit<std::function<void()>> stop_keeping_log_lines{keep_log_lines()};
  TempFolder folder;
  Path home = folder / "home";
  /// Runs after the slots below have ended their clients, which write their reports into `home`.
  ScopeExit<std::function<void()>> hand_on_reports{[this] { hand_on_sanitizer_reports(home); }};
  std::vector<TunnelStatus> history;
  Condition changed;
  TunnelSlot slot{copy_of_the_peer(folder.path()),
                  {.ready_interval = 10ms, .backoff_base = 10ms, .backoff_max = 40ms},
                  [this] { note_status(); }};
  TunnelSlot* watched = &slot;
};

TEST_F(Tunnel, StartsTheClientWithAnEmptyConfigurationAndStopsIt) {
  const Path config = home / "cloudflared-empty.yml";
  put_file(config, "url: http://localhost:22\n");
  loop.run(slot.start_tunnel("first"));
  EXPECT_EQ(slot.status(), TunnelStatus{Connecting});
  loop.run(reach(connected_after(0)));

  const Launch launch = launches().back();
  EXPECT_EQ(launch.token, "first");
  EXPECT_THAT(launch.arguments,
              testing::ElementsAre("tunnel", "--no-autoupdate", "--config", *path_to_utf8(config),
                                   "--metrics", "127.0.0.1:" + std::to_string(launch.metrics_port),
                                   "--loglevel", "info", "run"));
  EXPECT_EQ(file_content(config), "# Brisal AI Local Connector: absichtlich leer\n");

  loop.run(slot.stop_tunnel({Disabled}));
  EXPECT_FALSE(answers(launch));
  EXPECT_EQ(reports_of_another_listener(launch.metrics_port), 0);
  // Between the first two, each client that lost its port to another program ended and the next
  // one started.
  ASSERT_GE(history.size(), 3);
  EXPECT_EQ(history.front(), TunnelStatus{Connecting});
  EXPECT_TRUE(connected_after(0)(history.end()[-2]));
  EXPECT_EQ(history.back(), TunnelStatus{Disabled});
}

TEST_F(Tunnel, FollowsReadinessAndRestartsAClientThatExits) {
  loop.run(slot.start_tunnel("token"));
  loop.run(reach(connected_after(0)));
  const std::uint32_t restarts = slot.status().restarts;
  history.clear();
  put_file(home / "offline", "");
  loop.run(reach({Connecting, std::nullopt, restarts}));

  ASSERT_TRUE(remove_file(home / "offline"));
  answers(launches().back(), "/exit");
  loop.run(reach(connected_after(restarts + 1)));
  EXPECT_THAT(history, testing::Contains(TunnelStatus{Disconnected, TunnelExited, restarts + 1}));
}

TEST_F(Tunnel, AClientThatStayedReadyLongEnoughIsRestartedAtOnce) {
  // Without the reset, the sixteenth restart alone would wait ten minutes.
  const auto steady = another_slot(
      {.ready_interval = 10ms, .stable_after = 0s, .backoff_base = 10ms, .backoff_max = 1h});
  loop.run(steady->start_tunnel("token"));
  end_each_ready_client(16);
}

TEST_F(Tunnel, AClientThatWasReadyOnlyBrieflyWaitsEverLonger) {
  constexpr std::int64_t base_ms = 50;
  const auto brief = another_slot({.ready_interval = 10ms,
                                   .stable_after = 1h,
                                   .backoff_base = std::chrono::milliseconds(base_ms),
                                   .backoff_max = 1h});
  loop.run(brief->start_tunnel("token"));
  end_each_ready_client(4);

  // Only lower bounds, which a busy machine cannot break. The jitter is a fifth.
  const std::vector<Launch> all = launches();
  for (std::size_t exits = 1; exits < all.size(); ++exits) {
    EXPECT_GE(all[exits].started_ms - all[exits - 1].started_ms,
              base_ms * 4 / 5 * (1 << (exits - 1)) - 1)
        << exits;
  }
}

TEST_F(Tunnel, EndsTheOldClientBeforeItStartsANewOne) {
  loop.run(slot.start_tunnel("first"));
  loop.run(reach(connected_after(0)));
  const Launch first = launches().back();
  history.clear();
  loop.run(slot.start_tunnel("second"));
  EXPECT_FALSE(answers(first));
  loop.run(reach(connected_after(0)));
  EXPECT_EQ(launches().back().token, "second");
}

TEST_F(Tunnel, AsksOnlyItsOwnClientAndStartsAgainOneWhosePortWasTaken) {
  put_file(home / "hold", "");
  // Another program takes the port before the client listens, and answers as if it were ready.
  // Should yet another program have taken it first, the client is started anew.
  int asked = 0;
  const auto answer_ready = [&](IncomingRequest&) -> Task<HttpReply> {
    ++asked;
    co_return HttpReply{.body = R"({"status":200,"readyConnections":4})"};
  };
  std::optional<HttpServer> other_program;
  while (!other_program) {
    const std::size_t started = launches().size();
    loop.run(slot.start_tunnel("token"));
    loop.run([&]() -> Task<> {
      while (launches().size() == started) co_await sleep_for(10ms);
    }());
    if (auto server = HttpServer::listen(launches().back().metrics_port, answer_ready)) {
      other_program.emplace(std::move(*server));
    } else {
      loop.run(slot.stop_tunnel());
    }
  }
  if (!listening_address(0, other_program->port()).has_value()) {
    GTEST_SKIP() << "Wine names no listener's owner";
  }
  // Ten ready checks at the least, none of which may ask it, and one report in the log.
  ASSERT_TRUE(
      loop.run(comes_true([&] { return reports_of_another_listener(other_program->port()); })));
  loop.run([]() -> Task<> { co_await sleep_for(100ms); }());
  EXPECT_EQ(reports_of_another_listener(other_program->port()), 1);
  ASSERT_TRUE(remove_file(home / "hold"));

  loop.run(reach(connected_after(1)));
  EXPECT_EQ(asked, 0);
  EXPECT_THAT(history, testing::Contains(TunnelStatus{Disconnected, TunnelExited, 1}));
  EXPECT_EQ(std::ranges::count_if(history, connected_after(0)),
            std::ranges::count_if(history, connected_after(1)));
}

TEST_F(Tunnel, AsksWhoseListenerItIsOnlyUntilItHasSeenItsOwnClientThere) {
  loop.run(slot.start_tunnel("token"));
  loop.run(reach(connected_after(0)));
  const Launch launch = launches().back();
  if (!listening_address(0, launch.metrics_port).has_value()) {
    GTEST_SKIP() << "Wine names no listener's owner";
  }
  // The question costs the system a walk through all its sockets. So whoever listens on the port
  // after the client has let go of it is asked too, until the client ends.
  answers(launch, "/step-aside");
  int asked = 0;
  const auto answer_ready = [&](IncomingRequest&) -> Task<HttpReply> {
    ++asked;
    co_return HttpReply{.body = R"({"status":200,"readyConnections":4})"};
  };
  const auto other_program = take_port(launch.metrics_port, answer_ready);
  if (!other_program) GTEST_SKIP() << "yet another program took the port";
  EXPECT_TRUE(loop.run(comes_true([&] { return asked > 0; })));
  EXPECT_EQ(reports_of_another_listener(launch.metrics_port), 0);
}

TEST_F(Tunnel, SaysSoWhenItsOwnClientListensOnAnotherAddressThanItWasGiven) {
  if (!listening_address(0, 0).has_value()) GTEST_SKIP() << "Wine names no listener's owner";
  // Another program could still take 127.0.0.1 at that port and answer in the client's place, so
  // the client is not asked. But nobody is sent looking for another program.
  const auto elsewhere = [](const TunnelStatus& status) {
    return status.state == Connecting && status.last_error == TunnelListenerElsewhere;
  };
  for (const std::string_view address : {"0.0.0.0", "::", "::1", "127.0.0.2"}) {
    SCOPED_TRACE(address);
    put_file(home / "metrics-address", address);
    history.clear();
    loop.run(slot.start_tunnel("token"));
    loop.run(reach(elsewhere));
    const std::uint16_t port = launches().back().metrics_port;
    // Ten ready checks at the least, after which the status still gives the reason, and the log
    // has given it once.
    loop.run([]() -> Task<> { co_await sleep_for(100ms); }());
    EXPECT_TRUE(elsewhere(slot.status()));
    EXPECT_EQ(reports("tunnel_listener_elsewhere", port), 1);
    EXPECT_EQ(reports_of_another_listener(port), 0);
  }

  ASSERT_TRUE(remove_file(home / "metrics-address"));
  history.clear();
  loop.run(slot.start_tunnel("token"));
  loop.run(reach(connected_after(0)));
  EXPECT_EQ(reports("tunnel_listener_elsewhere", launches().back().metrics_port), 0);
}

TEST_F(Tunnel, TriesAgainAfterAFailedSpawnWithoutCountingARestart) {
  put_file(home, "a file in the folder's place");
  loop.run(slot.start_tunnel("token"));
  loop.run(reach({Disconnected, TunnelSpawnFailed}));
  ASSERT_TRUE(remove_file(home));
  loop.run(reach(connected_after(0)));
}

TEST_F(Tunnel, SaysSoWhenThereIsNoClientToRun) {
  TunnelSlot without_launcher(std::nullopt, {}, [] {});
  loop.run(without_launcher.start_tunnel("token"));
  EXPECT_EQ(without_launcher.status(), (TunnelStatus{Disconnected, TunnelBinaryMissing}));

  ASSERT_TRUE(remove_file(folder / tunnel_program_name));
  loop.run(slot.start_tunnel("token"));
  loop.run(reach({Disconnected, TunnelBinaryMissing}));
}

}  // namespace
}  // namespace brisal_connector_core

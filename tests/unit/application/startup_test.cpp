/*
 * Covers the way from launch through start to exit. `launch()` alone leaves the application in its
 * loading state, and `start()` runs the start and returns its final state as JSON. Settings,
 * options and the shell's autostart entry are therefore prepared before `start()`, and the tests
 * then read the log, the saved settings and the shell's counters.
 */
#include "application_fixture.hpp"

namespace brisal_ai_connector {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::StartsWith;

constexpr std::string_view ready = R"({"state":"ready"})";

using StartUp = ApplicationTest;

TEST_F(StartUp, WaitsForThePageAndRunsOnce) {
  launch();
  EXPECT_EQ(call("startup_status"), R"({"state":"loading","phase":"credentials"})");
  // Until the start has run, commands that need the application's state are refused and the secret
  // store stays untouched.
  EXPECT_THAT(call("get_status"), AllOf(StartsWith("error \""), HasSubstr("state")));
  EXPECT_THAT(secrets->entries(), testing::IsEmpty());

  EXPECT_EQ(start(), ready);
  // The second call only repeats the result; the log counts below prove that nothing ran twice.
  EXPECT_EQ(start(), ready);
  EXPECT_EQ(logged("connector started"), 1);
  // A tunnel component that cannot be used is logged but does not keep the start from being ready.
  EXPECT_EQ(logged(R"(tunnel component unavailable reason="tunnel_binary_unverified")"), 1);
}

TEST_F(StartUp, AFailureIsReportedAndLeavesTheWayOut) {
  launch();
  // The broken file is put in place after the launch, so it is the start that reads it and fails.
  put_file(options.connector.config_path, "{");
  EXPECT_EQ(start(), R"({"state":"failed","code":"startup_config"})");
  EXPECT_EQ(logged(R"(WARN app: startup failed reason="startup_config")"), 1);
  EXPECT_THAT(shell.tray, testing::IsEmpty());

  invoke("restart_app");
  run_until([&] { return shell.restarts == 1; });
}

TEST_F(StartUp, AnExceptionEndsOnlyTheStartUp) {
  options.find_tunnel_binary = []() -> Result<TunnelBinary, TunnelError> {
    throw std::runtime_error("unforeseen");
  };
  EXPECT_EQ(start(), R"({"state":"failed","code":"startup_worker"})");
}

TEST_F(StartUp, FollowsTheSystemsAutostartEntryAndLanguage) {
  shell.entry.enabled = true;
  shell.language = "pt-BR";
  ASSERT_EQ(start(), ready);
  EXPECT_TRUE(saved_config().autostart);
  EXPECT_EQ(shell.entry.repairs, 1);
  EXPECT_THAT(call("app_info"), HasSubstr(R"("dev_mode":false,"language":"pt")"));
}

TEST_F(StartUp, KeepsAChosenLanguageAndAnAutostartThatItCannotLookUp) {
  config.language = "fr";
  config.autostart = true;
  shell.language = "pt-BR";
  // With an entry that cannot be read, the saved flag stands instead of being reset to false.
  shell.entry.readable = false;
  ASSERT_EQ(start(), ready);
  EXPECT_TRUE(saved_config().autostart);
  EXPECT_THAT(call("app_info"), HasSubstr(R"("language":"fr")"));
}

using ExitGate = ApplicationTest;

TEST_F(ExitGate, OnlyTheFirstWayOutIsTakenAndOnlyAfterTheStop) {
  ASSERT_EQ(start(), ready);
  // `invoke` does not wait for an answer, so the later requests arrive while this one is still
  // stopping the connector. They are answered but change nothing.
  const auto first = invoke("restart_app");
  EXPECT_EQ(call("restart_app"), "null");
  EXPECT_EQ(call("quit_app"), "null");
  app->on_exit_request();

  run_until([&] { return shell.restarts > 0; });
  EXPECT_EQ(logged("connector stopped"), 1);
  EXPECT_EQ(call("quit_app"), "null");
  EXPECT_EQ(shell.restarts, 1);
  EXPECT_EQ(shell.exits, 0);
  // The restart that was taken never receives an answer.
  EXPECT_EQ(*first, "");
}

}  // namespace
}  // namespace brisal_ai_connector

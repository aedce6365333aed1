// The real core and the real commands behind JSON lines, for tests, the demo and the benchmark.
//
//   in   {"id":1,"command":"set_paused","args":{"paused":true}}
//   out  {"ready":true,"port":47811}, {"id":1,"ok":null}, {"id":2,"error":…},
//   {"event":…,"payload":…}
#include <fmt/core.h>

#include <cstdio>
#include <iostream>

#include "application.hpp"
#include "base/event_loop.hpp"
#include "base/thread_sync.hpp"
#include "driver_options.hpp"
#include "file_secret_store.hpp"
#include "line_shell.hpp"
#include "platform/system.hpp"

namespace brisal_ai_connector {
namespace {

/// Lets a script pipe in its commands and read their answers, without a slow one holding up the
/// stop.
constexpr Duration patience_for_answers = 3s;

/// Stands in for the internet: pings the gateway directly, under the endpoint's host name.
class LoopbackVerifier final : public EndpointVerifier {
 public:
  explicit LoopbackVerifier(const Application& app) : app_(app) {}

  Task<bool> verify(const Url& endpoint, const HttpHeader& pass) override {
    HttpRequest ping = ping_request(*Url::parse(loopback_origin(*app_.core)), pass);
    ping.headers.set("Host", endpoint.host());
    co_return co_await ping_endpoint(http_, std::move(ping));
  }

 private:
  const Application& app_;
  HttpClient http_ = build_loopback_client();
};

class Driver {
 public:
  explicit Driver(const DriverOptions& options)
      : shell_(options.home),
        app_(shell_, init_logging(options.home / "logs"), application_options(options)) {}

  /// Gives the exit status.
  Task<int> run() {
    app_.startup.begin.set();
    auto startup = app_.startup.status.subscribe();
    while (startup.get().state == StartupState::Loading) co_await startup.changed();
    if (const auto code = startup.get().code) {
      shell_.open_output(JsonObject{{"ready", false}, {"code", enum_name(*code)}});
      co_return 1;
    }
    shell_.open_output(JsonObject{{"ready", true}, {"port", app_.core->gateway.bound_port}});

    // Nothing can interrupt a read of the standard input, so the thread is left behind at the end.
    start_detached_thread(
        [this, mailbox = EventLoop::current().mailbox()] { read_input(mailbox); });
    co_await shell_.exited();
    co_return 0;
  }

 private:
  ApplicationOptions application_options(const DriverOptions& options) {
    ConnectorOptions connector{
        .config_path = options.home / "config.json",
        .data_folder = options.home,
        .secrets = std::make_shared<FileSecretStore>(options.secrets),
        .endpoint_verifier = std::make_shared<EndpointProbe>(options.resolver),
        .dev_mode = options.dev ? DevMode::On : DevMode::Off,
        .dev_service_origins = options.service_origins,
        .dev_endpoint_domains = options.endpoint_domains,
        .timings = options.timings};
    if (options.dev) connector.endpoint_verifier = std::make_shared<LoopbackVerifier>(app_);
    const auto find_tunnel_binary = [path = options.tunnel]() -> Result<TunnelBinary, TunnelError> {
      return path ? measure_tunnel_binary(*path) : fail(TunnelError::TunnelBinaryMissing);
    };
    return {std::move(connector), find_tunnel_binary, options.home};
  }

  void read_input(const Mailbox& mailbox) {
    for (std::string line; std::getline(std::cin, line);) {
      if (!trim_ascii(line).empty()) mailbox.post([this, line] { invoke(line); });
    }
    mailbox.post([this] { app_.tasks.spawn("end of input", quit_when_answered()); });
  }

  void invoke(std::string_view line) {
    const Json call = parse_secret_json(line).value_or(Json());
    const auto member = [&](std::string_view key) {
      const Json* value = json_member(call, key);
      return value ? Json(*value) : Json();
    };
    ++unanswered_;
    app_.on_invocation({std::string(json_text(json_member(call, "command")).value_or("")),
                        member("args"),
                        [this, id = member("id")](const Answer& answer) { reply(id, answer); }});
  }

  void reply(const Json& id, const Answer& answer) {
    shell_.print(
        JsonObject{{"id", id}, {answer ? "ok" : "error", answer ? *answer : answer.error()}});
    if (--unanswered_ == 0) all_answered_.notify_all();
  }

  Task<> quit_when_answered() {
    if (unanswered_ > 0) co_await all_answered_.wait(now() + patience_for_answers);
    app_.on_exit_request();
  }

  std::size_t unanswered_ = 0;
  Condition all_answered_;
  LineShell shell_;
  Application app_;
};

}  // namespace
}  // namespace brisal_ai_connector

int main(int argc, char** argv) {
  using namespace brisal_ai_connector;
  use_binary_standard_streams();
  const auto options = read_driver_options(program_arguments(argc, argv));
  if (!options) {
    fmt::print(stderr, "connector-driver: {}\n\n{}", options.error(), driver_usage);
    return 2;
  }
  EventLoop loop;
  Driver driver(*options);
  return loop.run(driver.run());
}

// Stands in for the tunnel client. It carries no traffic: it notes how it was started, talks as
// the real one does, and answers on its metrics port.
//
// Its environment is cleared, so tests speak to it through its home folder. It adds a line to
// "launches.jsonl" there, is not ready while "offline" exists, exits at once while "crash" does,
// and waits to listen while "hold" does. A request for "/exit" ends it too, and one for
// "/step-aside" lets go of its port, which the real client never does while it runs. One for
// "/complain/N" makes it write N error lines, as a client does that fails each request it passes
// on. While "metrics-address" names an address, such as 0.0.0.0 or ::1, it only holds its metrics
// port on that address in place of the one it was given, and answers nobody. When another program
// has taken its metrics port, it names the port in "taken-ports" and ends. The reports of its
// sanitizers go there, to "sanitizer-report.PID", since the options that would send them elsewhere
// are cleared with the rest.
#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <cstdio>
#include <cstdlib>
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#include <sanitizer/common_interface_defs.h>
#endif

#include "base/clock.hpp"
#include "base/event_loop.hpp"
#include "base/record.hpp"
#include "base/text.hpp"
#include "base/wait.hpp"
#include "http/server.hpp"
#include "platform/files.hpp"
#include "platform/system.hpp"

namespace brisal_connector_core {
namespace {

constexpr int crash_status = 3;
constexpr std::size_t more_than_a_pipe_holds = 256 * 1024;

struct Launch {
  std::int64_t started_ms = system_clock().wall().time_since_epoch() / 1ms;
  std::vector<std::string> arguments;
  std::vector<std::string> variables;
  std::string token;
  std::uint16_t metrics_port = 0;
};
BOOST_DESCRIBE_STRUCT(Launch, (), (started_ms, arguments, variables, token, metrics_port))

Path in_home(std::string_view name) {
  return path_from_utf8(environment_variable("USERPROFILE").value()) / name;
}

Launch describe_launch(std::vector<std::string> arguments, char** environment) {
  Launch launch{.token = environment_variable("TUNNEL_TOKEN").value_or("")};
  for (; *environment; ++environment) launch.variables.emplace_back(split(*environment, '=')[0]);
  const std::string& address = *std::next(std::ranges::find(arguments, "--metrics"));
  launch.metrics_port = parse_integer<std::uint16_t>(split(address, ':').back()).value();
  launch.arguments = std::move(arguments);
  return launch;
}

/// A reader that gives up at the broken line leaves this program stuck before it ever listens.
void talk(const Launch& launch) {
  const std::string lines = "WRN \xff\xfe is no text\n" + std::string(more_than_a_pipe_holds, '.') +
                            "\nERR cannot parse " + launch.token +
                            "\nINF Registered tunnel connection connIndex=0\n";
  std::fputs(lines.c_str(), stderr);
  std::fflush(stderr);
}

void note_taken_port(std::uint16_t port) {
  File::open(in_home("taken-ports"), File::Mode::Append)
      ->write(std::to_string(port) + "\n")
      .value();
}

/// Where a test has named another address, the connector must not ask the listener at all.
Task<int> hold_port_elsewhere(std::uint16_t port) {
  namespace asio = boost::asio;
  const std::string address = read_capped(in_home("metrics-address"), 64).value();
  try {
    const asio::ip::tcp::acceptor held(EventLoop::current().io(),
                                       {asio::ip::make_address(trim(address)), port});
    co_await sleep_until(never);
  } catch (const boost::system::system_error&) {
    note_taken_port(port);
  }
  co_return EXIT_FAILURE;
}

bool stepped_aside = false;
Condition stepping_aside;

void complain(std::string_view count) {
  std::string lines;
  for (auto left = parse_integer<std::uint32_t>(count).value(); left > 0; --left) {
    lines += "ERR failed to pass on a request to the origin\n";
  }
  std::fputs(lines.c_str(), stderr);
  std::fflush(stderr);
}

Task<HttpReply> answer(IncomingRequest& request) {
  const std::string_view path = request.head().path;
  if (path == "/exit") std::_Exit(crash_status);
  if (path.starts_with("/complain/")) complain(path.substr(path.rfind('/') + 1));
  if (path == "/step-aside") {
    stepped_aside = true;
    stepping_aside.notify_all();
  }
  if (file_info(in_home("offline"))) {
    co_return HttpReply{.status = 503, .body = R"({"status":503,"readyConnections":0})"};
  }
  co_return HttpReply{.body = R"({"status":200,"readyConnections":4})"};
}

Task<int> run(Launch launch) {
  File::open(in_home("launches.jsonl"), File::Mode::Append)
      ->write(encode_json(launch) + "\n")
      .value();
  if (file_info(in_home("crash"))) co_return crash_status;
  talk(launch);
  while (file_info(in_home("hold"))) co_await sleep_for(10ms);
  if (file_info(in_home("metrics-address"))) {
    co_return co_await hold_port_elsewhere(launch.metrics_port);
  }
  {
    // As the real client does, it ends when its port is taken.
    const auto server = HttpServer::listen(launch.metrics_port, answer);
    if (!server) {
      note_taken_port(launch.metrics_port);
      co_return EXIT_FAILURE;
    }
    while (!stepped_aside) co_await stepping_aside.wait();
  }
  co_await sleep_until(never);
  co_return EXIT_SUCCESS;
}

}  // namespace
}  // namespace brisal_connector_core

int main(int argc, char** argv, char** environment) {
  using namespace brisal_connector_core;
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  __sanitizer_set_report_path(in_home("sanitizer-report").c_str());
#endif
  EventLoop loop;
  return loop.run(run(describe_launch(program_arguments(argc, argv), environment)));
}

#include "endpoint/cloudflared.hpp"

#include <fmt/format.h>

#include <array>
#include <map>

#include "base/encoding.hpp"
#include "base/event_loop.hpp"
#include "base/guarded.hpp"
#include "base/log.hpp"
#include "base/record.hpp"
#include "base/text.hpp"
#include "gateway/request_log.hpp"
#include "platform/files.hpp"
#include "platform/network.hpp"
#include "platform/system.hpp"

namespace brisal_connector_core {
namespace {

using enum TunnelError;

constexpr std::size_t digest_digits = 64;
constexpr std::size_t max_lock_file_bytes = std::size_t{1024} * 1024;
constexpr std::size_t max_ready_reply_bytes = std::size_t{64} * 1024;
constexpr Duration ready_timeout = 2s;
constexpr std::size_t client_lines_per_minute = 20;
constexpr LogAllowance::Warning client_lines_warning{
    "tunnel", "too many cloudflared lines to log each", "cloudflared"};

constexpr std::string_view empty_config_name = "cloudflared-empty.yml";
constexpr std::string_view empty_config = "# Brisal AI Local Connector: absichtlich leer\n";
constexpr std::array inherited_variables{"PATH", "SYSTEMROOT", "WINDIR", "TEMP",
                                         "TMP",  "LANG",       "LC_ALL", "SSL_CERT_FILE"};

struct LockFile {
  std::string version;
  std::map<std::string, std::string> sha256;
};
BOOST_DESCRIBE_STRUCT(LockFile, (), (version, sha256))

struct Ready {
  std::uint32_t connections = 0;
  static constexpr RecordRules rules{.defaulted = "*", .renamed = "connections=readyConnections"};
};
BOOST_DESCRIBE_STRUCT(Ready, (), (connections))

struct LineRule {
  TunnelEvent event;
  std::string_view contains = {};
  std::string_view also_contains = {};
  std::string_view begins_with = {};
};

/// The first rule that matches holds.
constexpr auto line_rules = std::to_array<LineRule>({
    {TunnelEvent::ConnectionLost, "unregistered tunnel connection"},
    {TunnelEvent::ConnectionRegistered, "registered tunnel connection"},
    {TunnelEvent::ConnectionLost, "connection terminated"},
    {TunnelEvent::CredentialRejected, "unauthorized"},
    {TunnelEvent::CredentialRejected, "invalid tunnel secret"},
    {TunnelEvent::CredentialRejected, "token", "invalid"},
    {TunnelEvent::Error, " err "},
    {.event = TunnelEvent::Error, .begins_with = "err"},
    {TunnelEvent::Error, "level=error"},
});

/// Of all clients together, so that one that is started again does not begin anew. A client may
/// write a line for each request that it fails to pass on, and so let strangers fill the log.
Guarded<LogAllowance>& client_lines() {
  static Guarded<LogAllowance> allowance({client_lines_per_minute, 60s, client_lines_warning});
  return allowance;
}

void log_cloudflared_line(std::string_view line) {
  const auto event = classify_cloudflared_line(line);
  if (event && client_lines().lock()->admit(now())) {
    log_info("tunnel", "cloudflared", {{"event", enum_name(*event)}});
  }
}

/// The token travels here, because other users can read a process's arguments.
std::vector<EnvironmentVariable> clean_environment(const std::string& home,
                                                   const SecretText& token) {
  std::vector<EnvironmentVariable> environment;
  for (const char* name : inherited_variables) {
    if (const auto value = environment_variable(name)) environment.push_back({name, *value});
  }
  environment.push_back({"HOME", home});
  environment.push_back({"USERPROFILE", home});
  environment.push_back({"TUNNEL_TOKEN", token});
  return environment;
}

Result<ChildProcess, TunnelError> start_child(const TunnelLauncher& launcher,
                                              const SecretText& token, std::uint16_t metrics_port) {
  const Path config_file = launcher.folder / empty_config_name;
  const auto home = path_to_utf8(launcher.folder);
  const auto config = path_to_utf8(config_file);
  if (!home || !config || !ensure_private_dir(launcher.folder) ||
      !write_file_atomically(config_file, empty_config)) {
    return fail(TunnelSpawnFailed);
  }
  const auto binary = verify_tunnel_binary(launcher.binary.path, launcher.binary.digest);
  if (!binary) return fail(binary);

  auto child = ChildProcess::start(
      {.program = binary->path,
       .arguments = {"tunnel", "--no-autoupdate", "--config", *config, "--metrics",
                     fmt::format("127.0.0.1:{}", metrics_port), "--loglevel", "info", "run"},
       .environment = clean_environment(*home, token)},
      log_cloudflared_line);
  if (!child) return fail(TunnelSpawnFailed);
  return std::move(*child);
}

}  // namespace

Result<TunnelBinary, TunnelError> measure_tunnel_binary(const Path& path) {
  const auto file = File::open(path);
  if (!file) {
    return fail(file.error() == IoError::NotRegularFile ? TunnelBinaryUnverified
                                                        : TunnelBinaryMissing);
  }
  auto digest = sha256_of_file(*file);
  if (!digest) return fail(TunnelBinaryMissing);
  return TunnelBinary{path, std::move(*digest)};
}

Result<TunnelBinary, TunnelError> verify_tunnel_binary(const Path& path,
                                                       std::string_view expected_digest) {
  const std::string expected = ascii_lower(trim(expected_digest));
  if (!is_lower_hex(expected, digest_digits)) return fail(TunnelBinaryUnverified);
  auto binary = measure_tunnel_binary(path);
  if (binary && binary->digest != expected) return fail(TunnelBinaryUnverified);
  return binary;
}

Result<TunnelBinary, TunnelError> verify_packaged_tunnel(const Path& path, const Path& lock_file) {
  const auto text = read_capped(lock_file, max_lock_file_bytes);
  if (!text) return fail(TunnelBinaryMissing);
  auto lock = decode_json<LockFile>(*text);
  if (!lock) return fail(TunnelBinaryUnverified);
  return verify_tunnel_binary(path, lock->sha256[std::string(tunnel_lock_entry)]);
}

std::optional<TunnelEvent> classify_cloudflared_line(std::string_view line) {
  if (!is_valid_utf8(line)) return std::nullopt;
  const std::string lower = ascii_lower(line);
  for (const LineRule& rule : line_rules) {
    if (lower.contains(rule.contains) && lower.contains(rule.also_contains) &&
        lower.starts_with(rule.begins_with)) {
      return rule.event;
    }
  }
  return std::nullopt;
}

TunnelProcess::TunnelProcess(ChildProcess child, std::uint16_t metrics_port)
    : child_(std::move(child)), metrics_port_(metrics_port), http_(build_loopback_client()) {}

Task<Result<std::optional<std::uint32_t>, TunnelError>> TunnelProcess::ready_check() {
  const auto may_ask = co_await may_ask_the_port();
  if (!may_ask) co_return fail(may_ask);
  if (!*may_ask) co_return std::nullopt;
  const auto reply = co_await http_.fetch(
      {.url = fmt::format("http://127.0.0.1:{}/ready", metrics_port_), .timeout = ready_timeout},
      max_ready_reply_bytes);
  const auto ready = reply ? decode_json<Ready>(reply->body) : std::nullopt;
  if (!ready) co_return std::nullopt;
  co_return ready->connections;
}

Task<Result<bool, TunnelError>> TunnelProcess::may_ask_the_port() {
  // The port was free when it was chosen, but another program may have taken it before the client
  // could, and would answer in its place. Once the client listens there, no other program takes the
  // port by chance while it lives, and asking the system costs it a walk through all its sockets.
  if (client_listener_ == ListeningAddress::Loopback) co_return true;
  // Nor does the client move its listener. On another address, another program may yet take
  // 127.0.0.1 at the same port, and would be the one to answer there.
  if (client_listener_ == ListeningAddress::Other) co_return fail(TunnelListenerElsewhere);
  const auto ask_the_system = [this] { return listening_address(child_.id(), metrics_port_); };
  auto seen = co_await offload(ask_the_system);
  if (seen == ListeningAddress::None && !foreign_listener_reported_ &&
      co_await offload([this] { return accepts_on_loopback(metrics_port_); })) {
    // Asked again, since the client may have begun to listen in the meantime.
    seen = co_await offload(ask_the_system);
    if (seen == ListeningAddress::None) {
      foreign_listener_reported_ = true;
      log_warn("tunnel", "metrics port held by another listener",
               {{"reason", "tunnel_listener_not_ours"}, {"port", metrics_port_}});
    }
  }
  // Where the system names no owner, the port is asked, and the system again next time.
  if (!seen) co_return true;
  if (*seen == ListeningAddress::None) co_return false;
  client_listener_ = seen;
  if (*seen == ListeningAddress::Loopback) co_return true;
  log_warn("tunnel", "cloudflared listens on another address",
           {{"reason", enum_name(TunnelListenerElsewhere)}, {"port", metrics_port_}});
  co_return fail(TunnelListenerElsewhere);
}

Task<> TunnelProcess::kill_and_wait() {
  child_.kill();
  co_await child_.wait();
}

Task<Result<TunnelProcess, TunnelError>> TunnelLauncher::launch(const SecretText& token,
                                                                std::uint16_t metrics_port) const {
  auto child = co_await offload([&] { return start_child(*this, token, metrics_port); });
  if (!child) co_return fail(child);
  if (!child->is_bound_to_parent()) log_warn("tunnel", "cloudflared not bound to job object");
  log_info("tunnel", "cloudflared started", {{"pid", child->id()}});
  co_return TunnelProcess(std::move(*child), metrics_port);
}

}  // namespace brisal_connector_core

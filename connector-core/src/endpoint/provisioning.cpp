#include "endpoint/provisioning.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "base/encoding.hpp"
#include "base/text.hpp"
#include "endpoint/policy.hpp"
#include "endpoint/remote_api.hpp"
#include "redaction/redact.hpp"

namespace brisal_connector_core {
namespace {

using enum ProvisioningError::Kind;
using Nonce = std::array<std::uint8_t, 16>;

constexpr int max_redirects = 10;
constexpr std::size_t endpoint_label_size = 26;
constexpr std::size_t max_token_bytes = 4096;
/// A tunnel id is a UUID of 36 characters. This leaves room for another spelling of one, and keeps
/// a service from filling the configuration, which is written whole at every change.
constexpr std::size_t max_tunnel_id_bytes = 64;
constexpr std::uint16_t not_found = 404;

struct ProvisionRequest {
  std::string_view ticket;
  std::string_view connector_id;
  std::string public_key;
  std::uint16_t origin_port;
};
BOOST_DESCRIBE_STRUCT(ProvisionRequest, (), (ticket, connector_id, public_key, origin_port))

struct ProvisionResponse {
  std::string connector_id;
  TunnelCredential tunnel;
  std::string endpoint_url;
};
BOOST_DESCRIBE_STRUCT(ProvisionResponse, (), (connector_id, tunnel, endpoint_url))

struct OriginUpdate {
  std::uint16_t origin_port;
};
BOOST_DESCRIBE_STRUCT(OriginUpdate, (), (origin_port))

struct Rotated {
  TunnelCredential tunnel;
};
BOOST_DESCRIBE_STRUCT(Rotated, (), (tunnel))

auto failure(ProvisioningError::Kind kind) { return fail(ProvisioningError{kind}); }

ProvisioningError rejection(const HttpResponse& reply) {
  const auto envelope = decode_json<ErrorEnvelope>(reply.body);
  return {.kind = Rejected,
          .code = envelope ? redacted_excerpt(envelope->error.code, max_error_code_chars)
                           : fmt::format("http_{}", reply.status),
          .status = reply.status};
}

template <class Reply>
ProvisioningResult<Reply> read_reply(const ProvisioningResult<SecretText>& body) {
  if (!body) return fail(body);
  auto reply = decode_json<Reply>(*body);
  if (!reply) return failure(InvalidAnswer);
  return std::move(*reply);
}

/// Nothing, or any JSON value.
ProvisioningResult<> read_acknowledgement(const ProvisioningResult<SecretText>& body) {
  if (!body) return fail(body);
  if (!body->empty() && !parse_secret_json(*body)) return failure(InvalidAnswer);
  return {};
}

/// The token goes into the tunnel client's environment, where a NUL would cut it short or, on
/// Windows, end one variable and begin another; the id and the endpoint go into the configuration,
/// which is never saved with a text that looks like a secret.
bool is_usable(const TunnelCredential& tunnel, const Url& endpoint) {
  const auto is_printable = [](std::string_view text) {
    return std::ranges::all_of(text, is_printable_ascii);
  };
  return tunnel.provider == "cloudflare" && !tunnel.token.empty() &&
         tunnel.token.size() <= max_token_bytes && is_printable(tunnel.token) &&
         tunnel.tunnel_id.size() <= max_tunnel_id_bytes && is_printable(tunnel.tunnel_id) &&
         !looks_like_secret_once_quoted(tunnel.tunnel_id) &&
         !looks_like_secret_once_quoted(endpoint.text());
}

bool is_endpoint_label(std::string_view label) {
  const auto is_base32 = [](char c) { return is_ascii_lower(c) || (c >= '2' && c <= '7'); };
  return label.size() == endpoint_label_size && std::ranges::all_of(label, is_base32);
}

}  // namespace

std::string sign_provisioning_request(const ConnectorIdentity& identity,
                                      const SignedContent& content) {
  const std::string canonical =
      fmt::format("BRISAL-CONNECTOR-V1\n{}\n{}\n{}\n{}\n{}", ascii_upper(content.method),
                  content.path, content.timestamp, content.nonce, sha256_hex(content.body));
  return fmt::format("v1; id={}; ts={}; nonce={}; sig={}", identity.connector_id, content.timestamp,
                     content.nonce, to_base64(ed25519_sign(identity.key, canonical)));
}

std::string ProvisioningError::message() const {
  switch (kind) {
    case NotConfigured: return "Der Provisioning-Dienst ist nicht konfiguriert.";
    case Unreachable: return "Der Provisioning-Dienst ist nicht erreichbar.";
    case Rejected: return "Der Provisioning-Dienst hat die Anfrage abgelehnt (" + code + ").";
    case InvalidAnswer: return "Der Provisioning-Dienst lieferte eine ungültige Antwort.";
  }
  std::unreachable();
}

std::string_view ProvisioningError::reason() const {
  switch (kind) {
    case NotConfigured: return "provisioning_not_configured";
    case Unreachable: return "provisioning_unreachable";
    case Rejected: return "provisioning_rejected";
    case InvalidAnswer: return "provisioning_invalid_answer";
  }
  std::unreachable();
}

std::optional<Url> check_endpoint_url(std::string_view text,
                                      const std::vector<std::string>& zone_suffixes) {
  auto url = Url::parse(text);
  if (!url || url->scheme() != "https" || url->port() || !is_bare_origin(*url)) return std::nullopt;

  const std::string_view host = url->host();
  const std::string_view label = host.substr(0, host.find('.'));
  const auto is_its_zone = [&](const std::string& zone) {
    return host.substr(label.size()) == "." + normalize_zone(zone);
  };
  if (!is_domain_name(host) || !is_endpoint_label(label) ||
      std::ranges::none_of(zone_suffixes, is_its_zone)) {
    return std::nullopt;
  }
  return url;
}

ProvisioningClient::ProvisioningClient(ConnectorIdentity identity, Url service)
    : identity_(std::move(identity)),
      service_(std::move(service)),
      http_(build_remote_client(service_, max_redirects)) {}

Task<ProvisioningResult<ProvisionedTunnel>> ProvisioningClient::provision_connector(
    const SecretText& ticket, std::uint16_t origin_port,
    const std::vector<std::string>& zone_suffixes) const {
  const ProvisionRequest request{.ticket = ticket,
                                 .connector_id = identity_.connector_id,
                                 .public_key = to_base64(ed25519_public_key(identity_.key)),
                                 .origin_port = origin_port};
  auto reply = read_reply<ProvisionResponse>(
      co_await send_signed("POST", "/v1/connectors/provision", encode_secret_json(request)));
  if (!reply) co_return fail(reply);

  auto endpoint = check_endpoint_url(reply->endpoint_url, zone_suffixes);
  TunnelCredential& tunnel = reply->tunnel;
  if (!endpoint || reply->connector_id != identity_.connector_id || !is_usable(tunnel, *endpoint)) {
    co_return failure(InvalidAnswer);
  }
  co_return ProvisionedTunnel{std::move(*endpoint), std::move(tunnel)};
}

Task<ProvisioningResult<>> ProvisioningClient::update_origin(std::uint16_t origin_port) const {
  co_return read_acknowledgement(
      co_await send_signed("PATCH", own_path(), encode_json(OriginUpdate{origin_port})));
}

Task<ProvisioningResult<TunnelCredential>> ProvisioningClient::rotate_tunnel() const {
  auto reply = read_reply<Rotated>(co_await send_signed("POST", own_path("/rotate"), "{}"));
  if (!reply) co_return fail(reply);
  co_return std::move(reply->tunnel);
}

Task<ProvisioningResult<>> ProvisioningClient::confirm_rotation() const {
  co_return read_acknowledgement(co_await send_signed("POST", own_path("/rotate/confirm"), "{}"));
}

Task<ProvisioningResult<>> ProvisioningClient::delete_connector() const {
  const auto body = co_await send_signed("DELETE", own_path());
  if (!body && body.error().status == not_found) co_return {};
  co_return read_acknowledgement(body);
}

Task<ProvisioningResult<RemoteStatus>> ProvisioningClient::remote_status() const {
  co_return read_reply<RemoteStatus>(co_await send_signed("GET", own_path("/status")));
}

Task<ProvisioningResult<SecretText>> ProvisioningClient::send_signed(std::string_view method,
                                                                     std::string path,
                                                                     SecretText body) const {
  const auto url = service_.join(path);
  if (!url) co_return failure(NotConfigured);

  HttpHeader signature{
      "Brisal-Signature",
      sign_provisioning_request(identity_, {.method = method,
                                            .path = url->path(),
                                            .timestamp = system_clock().now_unix(),
                                            .nonce = to_base64(random_bytes<Nonce>()),
                                            .body = body})};
  auto reply = co_await http_.fetch(
      remote_request(method, *url, std::move(body), std::move(signature)), max_remote_reply_bytes);
  if (!reply) co_return failure(reply.error() == HttpError::TooLarge ? InvalidAnswer : Unreachable);
  if (!reply->is_success()) co_return fail(rejection(*reply));
  co_return std::move(reply->body);
}

std::string ProvisioningClient::own_path(std::string_view below) const {
  return fmt::format("/v1/connectors/{}{}", identity_.connector_id, below);
}

}  // namespace brisal_connector_core

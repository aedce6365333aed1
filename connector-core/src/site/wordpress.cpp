#include "site/wordpress.hpp"

#include <algorithm>
#include <array>

#include "base/build_settings.hpp"
#include "base/encoding.hpp"
#include "base/event_loop.hpp"
#include "base/text.hpp"
#include "endpoint/remote_api.hpp"
#include "platform/system.hpp"
#include "redaction/readings.hpp"
#include "redaction/redact.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::string_view api_namespace = "brisal-ai-connector/v1";
constexpr std::string_view connector_token_prefix = "bac_ct_";
constexpr std::size_t connector_token_size = 50;
constexpr std::size_t max_site_name_chars = 120;
/// The longest address that browsers and servers are sure to take.
constexpr std::size_t max_home_chars = 2048;
constexpr std::size_t max_index_bytes = std::size_t{4} * 1024 * 1024;
constexpr int max_discovery_redirects = 5;
constexpr std::array<std::uint16_t, 5> redirect_statuses{301, 302, 303, 307, 308};
constexpr std::uint16_t not_found = 404;

constexpr std::uint64_t min_heartbeat_secs = 15;
constexpr std::uint64_t max_heartbeat_secs = 900;
constexpr std::uint64_t max_offline_after_secs = 3600;

/// Where the REST API lies below a site's address: with pretty permalinks, and without.
constexpr std::array rest_roots{"wp-json/", "?rest_route=/"};

struct PairRequest {
  std::string_view code;
  std::string_view connector_id;
  std::uint32_t protocol_version;
  std::string_view connector_version;
  std::string_view device_name;
  std::string_view os;
  std::string_view os_version;
  std::string public_key;
  std::string e2e_public_key;
  std::string_view gateway_token;
  std::string_view e2e_key;
  std::string_view provisioning_mode;
  std::string endpoint_url;
  static constexpr RecordRules rules{.omitted_when_empty = "endpoint_url"};
};
BOOST_DESCRIBE_STRUCT(PairRequest, (),
                      (code, connector_id, protocol_version, connector_version, device_name, os,
                       os_version, public_key, e2e_public_key, gateway_token, e2e_key,
                       provisioning_mode, endpoint_url))

struct SiteInfo {
  std::string url;
  std::string name;
  static constexpr RecordRules rules{.defaulted = "*"};
};
BOOST_DESCRIBE_STRUCT(SiteInfo, (), (url, name))

struct ProvisioningGrant {
  std::string mode;
  std::optional<std::string> service_url;
  std::optional<SecretText> ticket;
  std::optional<std::vector<std::string>> endpoint_zone_suffixes;
};
BOOST_DESCRIBE_STRUCT(ProvisioningGrant, (), (mode, service_url, ticket, endpoint_zone_suffixes))

struct PairResponse {
  SiteInfo site;
  HeartbeatTiming heartbeat;
  SecretText connector_token;
  std::string heartbeat_url;
  std::string rotate_url;
  std::string unpair_url;
  bool e2e = false;
  ProvisioningGrant provisioning;
  static constexpr RecordRules rules{.defaulted = "site heartbeat e2e"};
};
BOOST_DESCRIBE_STRUCT(PairResponse, (),
                      (site, heartbeat, connector_token, heartbeat_url, rotate_url, unpair_url, e2e,
                       provisioning))

/// As much of a pair reply as it takes to undo the pairing.
/// What a pair reply hands over, read apart from the rest of it, so that it is held before anything
/// of the reply is judged or shown.
struct HandedGrant {
  std::optional<SecretText> ticket;
};
BOOST_DESCRIBE_STRUCT(HandedGrant, (), (ticket))

struct HandedOver {
  std::optional<SecretText> connector_token;
  std::optional<HandedGrant> provisioning;
};
BOOST_DESCRIBE_STRUCT(HandedOver, (), (connector_token, provisioning))

struct WayOut {
  SecretText connector_token;
  std::string unpair_url;
};
BOOST_DESCRIBE_STRUCT(WayOut, (), (connector_token, unpair_url))

struct RotateRequest {
  std::string_view connector_id;
  std::string_view gateway_token;
  std::string_view e2e_key;
  static constexpr RecordRules rules{.omitted_when_empty = "e2e_key"};
};
BOOST_DESCRIBE_STRUCT(RotateRequest, (), (connector_id, gateway_token, e2e_key))

struct RotateResponse {
  SecretText connector_token;
};
BOOST_DESCRIBE_STRUCT(RotateResponse, (), (connector_token))

struct UnpairRequest {
  std::string_view connector_id;
};
BOOST_DESCRIBE_STRUCT(UnpairRequest, (), (connector_id))

bool is_connector_token(std::string_view token) {
  const auto is_base64url = [](char c) { return is_ascii_alphanumeric(c) || c == '-' || c == '_'; };
  return token.size() == connector_token_size && token.starts_with(connector_token_prefix) &&
         std::ranges::all_of(token, is_base64url);
}

bool is_redirect(const HttpResponse& reply) {
  return std::ranges::count(redirect_statuses, reply.status) > 0;
}

bool stays_on_site(const Url& site, const Url& url) {
  return url.origin() == site.origin() && !url.has_credentials();
}

/// The token goes only to the origin that the user confirmed.
SiteResult<Url> check_route(std::string_view site_url, std::string_view route_url, bool dev_mode) {
  const auto site = Url::parse(site_url);
  auto route = Url::parse(route_url);
  if (!site || !route) return fail(SiteFailure::InvalidSiteUrl);
  if (const auto checked = check_site_url(*route, dev_mode); !checked) return fail(checked);
  if (!stays_on_site(*site, *route) || route->fragment()) return fail(SiteFailure::InvalidSiteUrl);
  return std::move(*route);
}

Task<SiteResult<HttpResponse>> exchange(std::string_view method, const Url& url, SecretText body,
                                        std::optional<HttpHeader> proof, std::size_t max_bytes) {
  const HttpClient http = build_remote_client(url, 0);
  auto reply = co_await http.fetch(remote_request(method, url, std::move(body), std::move(proof)),
                                   max_bytes);
  if (reply) co_return std::move(*reply);
  if (reply.error() == HttpError::Timeout) co_return fail(SiteFailure::Timeout);
  if (reply.error() == HttpError::TooLarge) co_return fail(SiteFailure::InvalidResponse);
  co_return fail(SiteFailure::Network);
}

SiteError read_refusal(const HttpResponse& reply) {
  if (is_redirect(reply)) return SiteFailure::ForeignRedirect;
  // WordPress's own errors come without the envelope.
  const auto envelope = decode_json<ErrorEnvelope>(reply.body);
  const auto error = envelope ? envelope->error : decode_json<ErrorBody>(reply.body);
  if (error ? error->code == "rest_no_route" : reply.status == not_found) {
    return SiteFailure::ConnectorApiMissing;
  }
  return error ? SiteError(*error) : SiteFailure::InvalidResponse;
}

/// Gives the body of a successful reply.
Task<SiteResult<SecretText>> post(const Url& url, SecretText body,
                                  std::optional<HttpHeader> proof = {}) {
  auto reply =
      co_await exchange("POST", url, std::move(body), std::move(proof), max_remote_reply_bytes);
  if (!reply) co_return fail(reply);
  if (!reply->is_success()) co_return fail(read_refusal(*reply));
  co_return std::move(reply->body);
}

Task<SiteResult<SecretText>> post_with_token(const SiteAccess& access, std::string_view route_url,
                                             SecretText body) {
  const auto route = check_route(access.site.site_url, route_url, access.dev_mode);
  if (!route) co_return fail(route);
  if (!is_connector_token(access.connector_token)) {
    co_return fail(SiteFailure::LocalCredentialsMissing);
  }
  HttpHeader bearer{"Authorization", "Bearer "};
  bearer.value.append(access.connector_token);
  co_return co_await post(*route, std::move(body), std::move(bearer));
}

/// Null when the site answers with anything but JSON.
Task<SiteResult<Json>> fetch_index(const Url& site, const std::string& rest_base) {
  auto url =
      Url::parse(rest_base + (rest_base.contains('?') ? "&" : "?") + "_fields=home,namespaces");
  for (int hop = 0; hop <= max_discovery_redirects && url && stays_on_site(site, *url); ++hop) {
    const auto reply = co_await exchange("GET", *url, {}, {}, max_index_bytes);
    if (!reply) co_return fail(reply);
    if (reply->is_success()) {
      co_return co_await offload_if_large(reply->body.size(),
                                          [&] { return parse_json(reply->body).value_or(Json()); });
    }
    if (!is_redirect(*reply)) co_return Json();
    const auto location = reply->headers.find("Location");
    url = location ? url->join(*location) : std::nullopt;
  }
  co_return fail(SiteFailure::ForeignRedirect);
}

Task<PairingResult<std::string>> discover_rest_base(const Url& site, bool dev_mode) {
  for (const char* root : rest_roots) {
    const std::string rest_base = site.text() + root;
    const auto index = co_await fetch_index(site, rest_base);
    if (!index) co_return fail(index);
    const JsonArray* namespaces = json_array(json_member(*index, "namespaces"));
    if (!namespaces) continue;
    if (std::ranges::count(*namespaces, Json(api_namespace)) == 0) break;

    // Found out before the code is sent, so that it stays valid for the right address.
    const auto home =
        normalize_site_url(json_text(json_member(*index, "home")).value_or(""), dev_mode);
    // An address too long to be named to the user is as unusable as one that cannot be read.
    if (home && home->origin() != site.origin() && home->text().size() <= max_home_chars) {
      co_return fail(PairingError::site_address_mismatch(*home));
    }
    co_return rest_base;
  }
  co_return fail(SiteFailure::ConnectorApiMissing);
}

SecretText write_pair_request(const PairingRequest& request, const PairingOffer& offer) {
  const auto& custom = offer.custom_endpoint;
  return encode_secret_json(
      PairRequest{.code = request.code,
                  .connector_id = offer.connector_id,
                  .protocol_version = protocol_version,
                  .connector_version = connector_version,
                  .device_name = offer.device_name,
                  .os = os_name,
                  .os_version = offer.os_version,
                  .public_key = to_base64(offer.identity_key),
                  .e2e_public_key = to_base64(offer.e2e_public_key),
                  .gateway_token = offer.gateway_token,
                  .e2e_key = offer.e2e_key,
                  .provisioning_mode = custom ? provisioning_mode_custom : provisioning_mode_cloud,
                  .endpoint_url = custom ? custom->text() : ""});
}

bool is_complete(const ProvisioningGrant& grant) {
  if (grant.mode != provisioning_mode_cloud) {
    return grant.mode == provisioning_mode_custom || grant.mode == provisioning_mode_none;
  }
  return grant.service_url && Url::parse(*grant.service_url) && grant.ticket &&
         grant.endpoint_zone_suffixes;
}

std::optional<PairingFailure> find_objection(const PairResponse& reply, const Url& site,
                                             bool asked_custom, bool dev_mode) {
  using enum PairingFailure;
  for (const std::string& route : {reply.heartbeat_url, reply.rotate_url, reply.unpair_url}) {
    // Kept in the configuration, which is never saved with a text that looks like a secret.
    if (!check_route(site.text(), route, dev_mode) || looks_like_secret_once_quoted(route)) {
      return InvalidPairResponse;
    }
  }
  if (!is_connector_token(reply.connector_token) || !is_complete(reply.provisioning)) {
    return InvalidPairResponse;
  }
  const std::string& mode = reply.provisioning.mode;
  if (!reply.e2e && !dev_mode) return E2eRequired;
  if (asked_custom && mode != provisioning_mode_custom) return CustomDomainNotAllowed;
  if (mode == provisioning_mode_none && !dev_mode) return DevModeRequired;
  if (mode == provisioning_mode_custom && !asked_custom) return InvalidPairResponse;
  return std::nullopt;
}

/// With leading dots and capitals, as a site may write a zone.
bool is_zone_name(const std::string& zone) { return is_domain_name(normalize_zone(zone)); }

/// The window shows the name, so it is kept as one line without the characters that would garble
/// it there. The configuration refuses to be saved with anything in its text that looks like a
/// secret, and the whole name is tested too: across its control characters, which may split a
/// token, stand where one begins or join its parts; without its direction controls too, whose
/// going can join a token; and as kept, once quoted, since cutting it short could leave a token
/// below a pattern's length. Nor does it show the connector's own secrets.
std::string storable_name(std::string_view reported) {
  const std::string name(first_chars(printable_line(reported), max_site_name_chars));
  const bool looks_secret =
      shows_secret_across_controls(reported) ||
      shows_secret_across_controls(strip_control_and_direction_chars(reported)) ||
      looks_like_secret_once_quoted(name);
  return looks_secret ? "" : name;
}

SiteConfig site_record(const Url& site, const std::string& rest_base, const PairResponse& reply) {
  const HeartbeatTiming timing = reply.heartbeat.clamped();
  return {.site_url = site.text(),
          .host_key = site.authority(),
          .site_name = storable_name(reply.site.name),
          .rest_base = rest_base,
          .heartbeat_url = reply.heartbeat_url,
          .rotate_url = reply.rotate_url,
          .unpair_url = reply.unpair_url,
          .endpoint_zone_suffixes = {},
          .heartbeat_interval_secs = timing.interval,
          .offline_after_secs = timing.offline_after,
          .provisioning_mode = reply.provisioning.mode,
          .cleanup = {},
          .e2e = reply.e2e};
}

PairingResult<ClaimedSite> accept_pair_response(std::string_view body, const Url& site,
                                                const std::string& rest_base, bool asked_custom,
                                                const PolicyContext& policy) {
  if (!parse_secret_json(body)) return fail(SiteFailure::InvalidResponse);
  const auto reply = decode_json<PairResponse>(body);
  if (!reply) return fail(PairingFailure::InvalidPairResponse);
  if (const auto objection = find_objection(*reply, site, asked_custom, policy.dev_mode)) {
    return fail(*objection);
  }
  ClaimedSite claimed{site_record(site, rest_base, *reply), reply->connector_token, std::nullopt};
  const ProvisioningGrant& grant = reply->provisioning;
  if (grant.mode != provisioning_mode_cloud) return claimed;

  // find_objection has seen through is_complete that a cloud grant is whole and its URL parses.
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
  claimed.provisioning = ProvisioningOrder{*Url::parse(*grant.service_url), *grant.ticket};
  if (!is_allowed_provisioning_url(policy, claimed.provisioning->service_url)) {
    return fail(PairingFailure::ProvisioningNotConfigured);
  }
  // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the grant is whole, as above.
  auto& zones = claimed.site.endpoint_zone_suffixes = *grant.endpoint_zone_suffixes;
  // The zones are kept, and bound the endpoint that the service grants. One that is no host name,
  // or that looks like a secret as sent or as kept, is dropped like one outside the allowed
  // domains, so that an odd entry in a site's list keeps none of the others from pairing.
  std::erase_if(zones, [allowed = allowed_endpoint_domains(policy)](const std::string& zone) {
    return !is_zone_name(zone) || !is_within_domains(zone, allowed) ||
           looks_like_secret_once_quoted(zone) ||
           looks_like_secret_once_quoted(normalize_zone(zone));
  });
  if (zones.empty()) return fail(PairingFailure::EndpointZoneNotAllowed);
  std::ranges::transform(zones, zones.begin(), normalize_zone);
  return claimed;
}

/// The site has recorded a pairing that the connector will not keep.
Task<> withdraw(std::string_view pair_reply, const Url& site, const std::string& connector_id,
                bool dev_mode) {
  const auto way_out = decode_json<WayOut>(pair_reply);
  if (!way_out) co_return;
  SiteAccess access{{}, connector_id, way_out->connector_token, dev_mode};
  access.site.site_url = site.text();
  access.site.unpair_url = way_out->unpair_url;
  (void)co_await send_unpair(access);
}

}  // namespace

HeartbeatTiming HeartbeatTiming::clamped() const {
  const std::uint64_t kept = std::clamp(interval, min_heartbeat_secs, max_heartbeat_secs);
  return {kept, std::clamp(offline_after, 2 * kept, max_offline_after_secs)};
}

std::optional<Rfc3339Time> HeartbeatResponse::site_time() const {
  return parse_rfc3339(json_text(&server_time).value_or(""));
}

Task<PairingResult<ClaimedSite>> claim_site(const PairingRequest& request,
                                            const PairingOffer& offer,
                                            const PolicyContext& policy) {
  const Url& site = request.site_url;
  const auto rest_base = co_await discover_rest_base(site, policy.dev_mode);
  if (!rest_base) co_return fail(rest_base);
  const auto route =
      check_route(site.text(), *rest_base + std::string(api_namespace) + "/pair", policy.dev_mode);
  if (!route) co_return fail(route);

  // Nothing that the site answers shows the code that it was sent, or what the two sides hand
  // each other, whatever it stirs into them.
  std::vector<HeldSecret> held;
  held.emplace_back(request.code);
  held.emplace_back(offer.gateway_token);
  held.emplace_back(offer.e2e_key);
  const auto body = co_await post(*route, write_pair_request(request, offer));
  if (!body && body.error().code == enum_name(PairingFailure::ProvisioningUnavailable)) {
    co_return fail(PairingFailure::ProvisioningUnavailable);
  }
  if (!body) co_return fail(body);

  if (const auto handed = decode_json<HandedOver>(*body)) {
    if (handed->connector_token) held.emplace_back(*handed->connector_token);
    if (handed->provisioning && handed->provisioning->ticket) {
      held.emplace_back(*handed->provisioning->ticket);
    }
  }
  auto claimed =
      accept_pair_response(*body, site, *rest_base, offer.custom_endpoint.has_value(), policy);
  if (!claimed) co_await withdraw(*body, site, offer.connector_id, policy.dev_mode);
  if (claimed) claimed->held = std::move(held);
  co_return claimed;
}

Task<SiteResult<HeartbeatResponse>> send_heartbeat(const SiteAccess& access,
                                                   const StatusReport& report) {
  const auto body =
      co_await post_with_token(access, access.site.heartbeat_url, encode_json(report));
  if (!body) co_return fail(body);
  auto reply = decode_json<HeartbeatResponse>(*body);
  if (!reply) co_return fail(SiteFailure::InvalidResponse);
  co_return std::move(*reply);
}

Task<SiteResult<SecretText>> request_rotation(const SiteAccess& access,
                                              const SecretText& gateway_token,
                                              const SecretText& e2e_key) {
  const RotateRequest request{access.connector_id, gateway_token,
                              access.site.e2e ? e2e_key.view() : ""};
  const auto body =
      co_await post_with_token(access, access.site.rotate_url, encode_secret_json(request));
  if (!body) co_return fail(body);
  auto reply = decode_json<RotateResponse>(*body);
  if (!reply || !is_connector_token(reply->connector_token)) {
    co_return fail(SiteFailure::InvalidResponse);
  }
  co_return std::move(reply->connector_token);
}

Task<SiteResult<>> send_unpair(const SiteAccess& access) {
  const auto body = co_await post_with_token(access, access.site.unpair_url,
                                             encode_json(UnpairRequest{access.connector_id}));
  if (!body) co_return fail(body);
  if (!body->empty() && !decode_json<JsonObject>(*body)) {
    co_return fail(SiteFailure::InvalidResponse);
  }
  co_return {};
}

bool is_revocation(const SiteError& error) {
  return error.code == "connector_revoked" || error.code == "connector_unknown";
}

bool settles_unpairing(const SiteError& error) {
  return is_revocation(error) || error.code == "unauthorized" ||
         error.code == enum_name(SiteFailure::LocalCredentialsMissing);
}

}  // namespace brisal_connector_core

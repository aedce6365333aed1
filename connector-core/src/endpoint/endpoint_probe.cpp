#include "endpoint/endpoint_probe.hpp"

#include <algorithm>
#include <array>

#include "base/record.hpp"
#include "base/text.hpp"
#include "endpoint/policy.hpp"
#include "endpoint/remote_api.hpp"

namespace brisal_connector_core {
namespace {

constexpr Duration connect_timeout = 5s;
constexpr Duration request_timeout = 8s;
constexpr int max_redirects = 10;
constexpr std::size_t max_dns_reply_bytes = std::size_t{64} * 1024;
constexpr std::uint16_t address_record = 1;
constexpr std::uint16_t unauthorized = 401;

struct DnsAnswer {
  std::uint16_t type = 0;
  std::string data;
};
BOOST_DESCRIBE_STRUCT(DnsAnswer, (), (type, data))

struct DnsResponse {
  std::uint16_t status = 0;
  std::vector<DnsAnswer> answers;
  static constexpr RecordRules rules{.defaulted = "answers",
                                     .renamed = "status=Status answers=Answer"};
};
BOOST_DESCRIBE_STRUCT(DnsResponse, (), (status, answers))

std::optional<std::uint32_t> parse_ipv4(std::string_view text) {
  const auto octets = split(text, '.');
  if (octets.size() != 4) return std::nullopt;
  std::uint32_t address = 0;
  for (const std::string_view digits : octets) {
    // Some readers take a leading zero for octal, and would see another address than we checked.
    const auto octet = parse_integer<std::uint8_t>(digits);
    if (!octet || (digits.size() > 1 && digits.starts_with('0'))) return std::nullopt;
    address = address << 8 | *octet;
  }
  return address;
}

struct Network {
  std::string_view first_address;
  int prefix_bits;
};

/// A resolver's answer must not steer a request into this computer or its local network.
constexpr auto unroutable_networks = std::to_array<Network>({
    {"0.0.0.0", 8},
    {"10.0.0.0", 8},
    {"100.64.0.0", 10},
    {"127.0.0.0", 8},
    {"169.254.0.0", 16},
    {"172.16.0.0", 12},
    {"192.0.0.0", 24},
    {"192.0.2.0", 24},
    {"192.88.99.0", 24},
    {"192.168.0.0", 16},
    {"198.18.0.0", 15},
    {"198.51.100.0", 24},
    {"203.0.113.0", 24},
    {"224.0.0.0", 3},
});

bool is_global_ipv4(std::string_view text) {
  const auto address = parse_ipv4(text);
  return address && std::ranges::none_of(unroutable_networks, [&](const Network& network) {
           return (*address ^ *parse_ipv4(network.first_address)) >> (32 - network.prefix_bits) ==
                  0;
         });
}

HttpRequest probe_request(std::string url) {
  return {.url = std::move(url),
          .headers = {{"User-Agent", user_agent() + " (endpoint-check)"}},
          .timeout = request_timeout};
}

}  // namespace

EndpointProbe::EndpointProbe(std::string_view resolver)
    : resolver_(resolver),
      http_({.connect_timeout = connect_timeout,
             .use_system_proxy = true,
             .max_redirects = max_redirects}) {}

Task<bool> EndpointProbe::verify(const Url& endpoint, const HttpHeader& pass) {
  HttpRequest ping = ping_request(endpoint, pass);
  if (co_await ping_endpoint(http_, ping)) co_return true;
  ping.addresses = co_await resolve_via_doh(endpoint.host());
  co_return !ping.addresses.empty() && co_await ping_endpoint(http_, std::move(ping));
}

Task<std::vector<std::string>> EndpointProbe::resolve_via_doh(const std::string& host) const {
  if (!is_domain_name(host)) co_return {};
  HttpRequest query = probe_request(resolver_ + "?name=" + host + "&type=A");
  query.headers.add("Accept", "application/dns-json");
  const auto reply = co_await http_.fetch(std::move(query), max_dns_reply_bytes);
  if (!reply || !reply->is_success()) co_return {};
  const auto response = decode_json<DnsResponse>(reply->body);
  if (!response || response->status != 0) co_return {};

  std::vector<std::string> addresses;
  for (const auto& [type, data] : response->answers) {
    if (type == address_record && is_global_ipv4(data)) addresses.push_back(data);
  }
  co_return addresses;
}

HttpRequest ping_request(const Url& endpoint, const HttpHeader& pass) {
  HttpRequest ping = probe_request(endpoint.origin() + "/brisal/v1/ping");
  ping.headers.add(pass.name, pass.value);
  return ping;
}

Task<bool> ping_endpoint(const HttpClient& http, HttpRequest ping) {
  HttpExchange exchange = http.start(std::move(ping));
  const auto head = co_await exchange.head();
  co_return head && head->status == unauthorized &&
      head->headers.find("Brisal-Error-Code") == "unauthorized";
}

}  // namespace brisal_connector_core

#include "endpoint/policy.hpp"

#include <algorithm>

#include "base/build_settings.hpp"
#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::size_t max_label_bytes = 63;
constexpr std::size_t max_name_bytes = 253;

bool is_label(std::string_view label) {
  const auto allowed = [](char c) { return is_ascii_lower(c) || is_ascii_digit(c) || c == '-'; };
  return !label.empty() && label.size() <= max_label_bytes && !label.starts_with('-') &&
         !label.ends_with('-') && std::ranges::all_of(label, allowed);
}

bool lists_origin(const std::vector<std::string>& origins, const Url& url) {
  return std::ranges::any_of(origins, [origin = url.origin()](const std::string& listed) {
    return equals_ignoring_ascii_case(listed, origin);
  });
}

}  // namespace

bool is_domain_name(std::string_view name) {
  return name.size() <= max_name_bytes && name.contains('.') &&
         std::ranges::all_of(split(name, '.'), is_label);
}

std::string normalize_zone(std::string_view zone) {
  while (zone.starts_with('.')) zone.remove_prefix(1);
  return ascii_lower(zone);
}

std::vector<std::string> parse_domain_list(std::string_view text) {
  std::vector<std::string> domains;
  for (const std::string_view piece : split(text, ',')) {
    std::string name = normalize_zone(trim(piece));
    if (is_domain_name(name)) domains.push_back(std::move(name));
  }
  return domains;
}

std::vector<std::string> allowed_endpoint_domains(const PolicyContext& context) {
  std::string list(cloud_domain);
  if (context.dev_mode) {
    for (const std::string& entry : context.dev_endpoint_domains) list += "," + entry;
  }
  return parse_domain_list(list);
}

bool is_within_domains(std::string_view name, const std::vector<std::string>& domains) {
  const std::string dotted = "." + normalize_zone(name);
  return std::ranges::any_of(
      domains, [&](const std::string& domain) { return dotted.ends_with("." + domain); });
}

std::vector<std::string> builtin_service_origins() {
  std::vector<std::string> origins;
  for (const std::string_view piece : split(cloud_service_url, ',')) {
    const auto url = Url::parse(trim(piece));
    if (url && url->scheme() == "https" && is_bare_origin(*url)) origins.push_back(url->origin());
  }
  return origins;
}

bool is_allowed_provisioning_url(const PolicyContext& context, const Url& url) {
  if (!is_bare_origin(url)) return false;
  if (lists_origin(builtin_service_origins(), url)) return true;
  return context.dev_mode && (url.scheme() == "https" || is_dev_host(url)) &&
         lists_origin(context.dev_service_origins, url);
}

bool is_dev_host(const Url& url) {
  const std::string host = ascii_lower(url.host());
  return url.is_loopback() || host.ends_with(".localhost") || host.ends_with(".test");
}

bool is_bare_origin(const Url& url) {
  return !url.has_credentials() && !url.query() && !url.fragment() &&
         (url.path().empty() || url.path() == "/");
}

}  // namespace brisal_connector_core

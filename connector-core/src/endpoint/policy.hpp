// Which provisioning services and which public domains the connector trusts, whatever a site says.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/url.hpp"

namespace brisal_connector_core {

/// The two lists count only in development mode.
struct PolicyContext {
  std::vector<std::string> dev_service_origins = {};
  std::vector<std::string> dev_endpoint_domains = {};
  bool dev_mode = false;
};

/// At most 253 bytes, in two or more labels of lower-case letters, digits and inner hyphens.
[[nodiscard]] bool is_domain_name(std::string_view name);
/// Without leading dots and in lower case.
[[nodiscard]] std::string normalize_zone(std::string_view zone);
/// Reads names between commas, and drops what is not one.
[[nodiscard]] std::vector<std::string> parse_domain_list(std::string_view text);
/// The built-in domains, then those for development.
[[nodiscard]] std::vector<std::string> allowed_endpoint_domains(const PolicyContext& context);
[[nodiscard]] bool is_within_domains(std::string_view name,
                                     const std::vector<std::string>& domains);

/// Each can be parsed as the URL of its service.
[[nodiscard]] std::vector<std::string> builtin_service_origins();
[[nodiscard]] bool is_allowed_provisioning_url(const PolicyContext& context, const Url& url);

/// A loopback address, or a name under "localhost" or "test".
[[nodiscard]] bool is_dev_host(const Url& url);
/// Whether the URL names a server and nothing more: no user, path, query or fragment.
[[nodiscard]] bool is_bare_origin(const Url& url);

}  // namespace brisal_connector_core

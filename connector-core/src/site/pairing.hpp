// What a pairing starts from: a site's address and a code, typed in or brought by a link.
#pragma once

#include <string>
#include <string_view>

#include "base/record.hpp"
#include "base/secret.hpp"
#include "base/url.hpp"
#include "site/errors.hpp"

namespace brisal_connector_core {

inline constexpr std::string_view pairing_link_prefix = "brisalai://";

struct PairingRequest {
  Url site_url;
  /// Eight characters, without the dash.
  SecretText code;
};

/// What the user is asked to confirm.
struct PairingPreview {
  std::string site_url;
  std::string host;
  bool insecure_dev = false;
};
BOOST_DESCRIBE_STRUCT(PairingPreview, (), (site_url, host, insecure_dev))

/// HTTPS without user information; plain HTTP only for a development host in development mode.
[[nodiscard]] SiteResult<> check_site_url(const Url& url, bool dev_mode);
/// Gives a checked address without query and fragment whose path ends in a slash.
[[nodiscard]] SiteResult<Url> normalize_site_url(std::string_view entered, bool dev_mode);

[[nodiscard]] PairingResult<PairingRequest> parse_pairing_request(std::string_view site,
                                                                  std::string_view code,
                                                                  bool dev_mode);
/// Reads "brisalai://pair?v=1&site=…&code=…".
[[nodiscard]] PairingResult<PairingRequest> parse_pairing_link(std::string_view link,
                                                               bool dev_mode);

[[nodiscard]] PairingPreview pairing_preview(const PairingRequest& request);

}  // namespace brisal_connector_core

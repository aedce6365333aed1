/*
 * Turns an address and a code, typed in or carried by a link, into a checked request. A link is
 * only another way in: once its form is right, its two values pass through parse_pairing_request
 * like typed ones. The address is judged before the code, so when both are wrong the address is
 * reported.
 */
#include "site/pairing.hpp"

#include <map>

#include "base/text.hpp"
#include "endpoint/policy.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::size_t code_size = 8;
/// Without the characters that are mistaken for one another: I, L, O, 0 and 1.
constexpr std::string_view code_alphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

// Takes "abc7-k92p" as "ABC7K92P": case and separators do not matter.
std::optional<SecretText> normalize_code(std::string_view entered) {
  SecretText code;
  for (const char c : ascii_upper(entered)) {
    if (!is_ascii_alphanumeric(c)) continue;
    // Refused rather than skipped, or "ABC70K92P" would shrink to eight valid characters and pass
    // as another code.
    if (!code_alphabet.contains(c)) return std::nullopt;
    code.push_back(c);
  }
  if (code.size() != code_size) return std::nullopt;
  return code;
}

}  // namespace

SiteResult<> check_site_url(const Url& url, bool dev_mode) {
  const bool plain = url.scheme() == "http";
  if (url.has_credentials() || (!plain && url.scheme() != "https")) {
    return fail(SiteFailure::InvalidSiteUrl);
  }
  if (plain && !(dev_mode && is_dev_host(url))) return fail(SiteFailure::InsecureSiteUrl);
  return {};
}

SiteResult<Url> normalize_site_url(std::string_view entered, bool dev_mode) {
  const std::string text(trim(entered));
  const auto url = Url::parse(text.contains("://") ? text : "https://" + text);
  if (!url) return fail(SiteFailure::InvalidSiteUrl);
  // Must come before the rebuilding below, which takes only origin and path and would hide user
  // information instead of refusing it.
  if (const auto checked = check_site_url(*url, dev_mode); !checked) return fail(checked);

  auto folder = Url::parse(url->origin() + url->path() + (url->path().ends_with('/') ? "" : "/"));
  if (!folder) return fail(SiteFailure::InvalidSiteUrl);
  return std::move(*folder);
}

PairingResult<PairingRequest> parse_pairing_request(std::string_view site, std::string_view code,
                                                    bool dev_mode) {
  auto site_url = normalize_site_url(site, dev_mode);
  if (!site_url) return fail(site_url);
  auto normalized = normalize_code(code);
  if (!normalized) return fail(PairingFailure::InvalidCode);
  return PairingRequest{std::move(*site_url), std::move(*normalized)};
}

PairingResult<PairingRequest> parse_pairing_link(std::string_view link, bool dev_mode) {
  const auto url = Url::parse(trim(link));
  if (!url || url->scheme() != "brisalai" || url->host() != "pair" ||
      (!url->path().empty() && url->path() != "/")) {
    return fail(PairingFailure::InvalidLink);
  }
  const auto pairs = url->query_pairs();
  std::map<std::string_view, std::string_view> query(pairs.begin(), pairs.end());
  // Counted on the pairs, since the map merges repeated names: v, site, site and code make four
  // pairs but three keys. A missing `v` reads as empty and fails too.
  if (pairs.size() != 3 || !query.contains("site") || !query.contains("code") ||
      query["v"] != "1") {
    return fail(PairingFailure::InvalidLink);
  }
  return parse_pairing_request(query["site"], query["code"], dev_mode);
}

PairingPreview pairing_preview(const PairingRequest& request) {
  const Url& url = request.site_url;
  return {.site_url = url.text(), .host = url.host(), .insecure_dev = url.scheme() == "http"};
}

}  // namespace brisal_connector_core

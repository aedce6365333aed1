// A link leads only to a plain HTTPS address, and to the very one that the user is shown.
#include <algorithm>

#include "fuzz/target.hpp"
#include "site/pairing.hpp"

namespace brisal_connector_core {
namespace {

void check_request(const PairingRequest& request, bool dev_mode) {
  const Url& url = request.site_url;
  require(url.scheme() == "https" || (dev_mode && url.scheme() == "http"));
  require(!url.has_credentials() && !url.query() && !url.fragment() && url.path().ends_with('/'));
  require(request.code.size() == 8);

  const PairingPreview shown = pairing_preview(request);
  // Nothing in it can hide or reorder text on the screen, or begin a header line.
  require(std::ranges::all_of(shown.site_url, [](char c) { return c > ' ' && c <= '~'; }));
  const PairingRequest typed =
      parse_pairing_request(shown.site_url, request.code, dev_mode).value();
  require(typed.site_url == url && typed.site_url.host() == shown.host);
  require(typed.code.view() == request.code.view());
}

}  // namespace

void try_input(std::string_view input) {
  for (const bool dev_mode : {false, true}) {
    if (const auto request = parse_pairing_link(input, dev_mode)) check_request(*request, dev_mode);
  }
}

}  // namespace brisal_connector_core

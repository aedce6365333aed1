/*
 * Parses text with the ada library and keeps the parts of the result as plain fields. Both public
 * ways in, `parse` and `join`, end in `resolve`, the one place that fills those fields. The other
 * methods only read them, so the fields must keep describing the same address as `text_`.
 */
#include "base/url.hpp"

#include <ada.h>
#include <fmt/core.h>

#include <algorithm>

#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

HostKind kind_of(const ada::url& url) {
  // An absent host and an empty one count alike, and returning early for both keeps `host.back()`
  // below valid.
  const std::string host = url.host.value_or("");
  if (host.empty()) return HostKind::None;
  if (host.starts_with('[')) return HostKind::Ipv6;
  // The parser has turned every notation of an IPv4 address into four numbers.
  const auto in_address = [](char c) { return is_ascii_digit(c) || c == '.'; };
  const bool ipv4 =
      url.is_special() && std::ranges::all_of(host, in_address) && is_ascii_digit(host.back());
  return ipv4 ? HostKind::Ipv4 : HostKind::Domain;
}

std::string decode_form_text(std::string_view encoded) {
  std::string text(encoded);
  // Plus signs must go before percent-decoding, or an encoded plus would be lost too: "a+b%2Bc"
  // becomes "a b+c". The decoded bytes may be anything, hence the UTF-8 repair after it.
  std::ranges::replace(text, '+', ' ');
  return repair_utf8(ada::unicode::percent_decode(text, text.find('%')));
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) { return resolve(text, nullptr); }

std::optional<Url> Url::join(std::string_view reference) const { return resolve(reference, this); }

std::optional<Url> Url::resolve(std::string_view text, const Url* base) {
  if (!is_valid_utf8(text)) return std::nullopt;
  const auto parsed_base = base ? ada::parse<ada::url>(base->text_) : ada::url();
  const auto parsed = ada::parse<ada::url>(text, base && parsed_base ? &*parsed_base : nullptr);
  if (!parsed) return std::nullopt;

  Url url;
  url.text_ = parsed->get_href();
  url.scheme_ = url.text_.substr(0, url.text_.find(':'));
  url.host_ = parsed->get_hostname();
  url.host_kind_ = kind_of(*parsed);
  url.port_ = parsed->port;
  url.path_ = parsed->path;
  url.query_ = parsed->query;
  url.fragment_ = parsed->hash;
  url.has_credentials_ = parsed->has_credentials();
  return url;
}

std::string Url::authority() const { return port_ ? fmt::format("{}:{}", host_, *port_) : host_; }

std::string Url::origin() const { return fmt::format("{}://{}", scheme_, authority()); }

bool Url::is_loopback() const {
  // The prefix counts only for a parsed address, so the domain "127.example.com" is no loopback.
  // One spelling of the IPv6 address is enough, since the parser shortens "[0:0:0:0:0:0:0:1]" to
  // "[::1]".
  return host_kind_ == HostKind::Ipv4 ? host_.starts_with("127.")
                                      : host_ == "localhost" || host_ == "[::1]";
}

std::vector<std::pair<std::string, std::string>> Url::query_pairs() const {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!query_) return pairs;
  for (const std::string_view pair : split(*query_, '&')) {
    if (pair.empty()) continue;
    // Only the first "=" divides: "a=b=c" gives "a" and "b=c". For a lone "a" the `min` below
    // holds the start at the end of the piece, which gives an empty value where `substr` would
    // otherwise throw.
    const std::string_view key = pair.substr(0, pair.find('='));
    pairs.emplace_back(decode_form_text(key),
                       decode_form_text(pair.substr(std::min(key.size() + 1, pair.size()))));
  }
  return pairs;
}

}  // namespace brisal_connector_core

// An absolute URL, parsed and written by the WHATWG URL Standard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brisal_connector_core {

enum class HostKind { None, Domain, Ipv4, Ipv6 };

class Url {
 public:
  [[nodiscard]] static std::optional<Url> parse(std::string_view text);
  /// Resolves a reference, which may be relative, against this URL.
  [[nodiscard]] std::optional<Url> join(std::string_view reference) const;

  [[nodiscard]] const std::string& text() const { return text_; }
  /// Without the colon.
  [[nodiscard]] const std::string& scheme() const { return scheme_; }
  /// An IPv6 address keeps its brackets.
  [[nodiscard]] const std::string& host() const { return host_; }
  [[nodiscard]] HostKind host_kind() const { return host_kind_; }
  /// Empty for the scheme's default port.
  [[nodiscard]] std::optional<std::uint16_t> port() const { return port_; }
  [[nodiscard]] const std::string& path() const { return path_; }
  /// A lone "?" or "#" gives an empty text, not an absent one.
  [[nodiscard]] const std::optional<std::string>& query() const { return query_; }
  [[nodiscard]] const std::optional<std::string>& fragment() const { return fragment_; }
  [[nodiscard]] bool has_credentials() const { return has_credentials_; }

  /// The host, and the port unless it is the default.
  [[nodiscard]] std::string authority() const;
  /// The scheme and the authority, without a trailing slash.
  [[nodiscard]] std::string origin() const;
  /// "localhost", 127.0.0.0/8 or ::1.
  [[nodiscard]] bool is_loopback() const;
  /// The query read as a form, in order and with repeats.
  [[nodiscard]] std::vector<std::pair<std::string, std::string>> query_pairs() const;

  bool operator==(const Url& other) const { return text_ == other.text_; }

 private:
  Url() = default;
  static std::optional<Url> resolve(std::string_view text, const Url* base);

  std::string text_;
  std::string scheme_;
  std::string host_;
  HostKind host_kind_ = HostKind::None;
  std::optional<std::uint16_t> port_;
  std::string path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
  bool has_credentials_ = false;
};

}  // namespace brisal_connector_core

// The header fields of a request or reply, in their order. Names compare without regard to case.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/secret.hpp"

namespace brisal_connector_core {

struct HttpHeader {
  std::string name;
  /// Wiped on release, since it may be a bearer token.
  SecretText value;
};

class HttpHeaders {
 public:
  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<HttpHeader> fields) : fields_(fields) {}

  void reserve(std::size_t count) { fields_.reserve(count); }
  void add(std::string_view name, SecretText value);
  /// Replaces every field of that name.
  void set(std::string_view name, SecretText value);

  /// The value of the first field of that name.
  [[nodiscard]] std::optional<std::string_view> find(std::string_view name) const;
  [[nodiscard]] std::size_t count(std::string_view name) const;

  [[nodiscard]] auto begin() const { return fields_.begin(); }
  [[nodiscard]] auto end() const { return fields_.end(); }

 private:
  std::vector<HttpHeader> fields_;
};

}  // namespace brisal_connector_core

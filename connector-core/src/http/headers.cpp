/*
 * Every lookup by name is a linear scan of one list, through the predicate that `named` builds.
 */
#include "http/headers.hpp"

#include <algorithm>

#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

auto named(std::string_view name) {
  return [name](const HttpHeader& field) { return equals_ignoring_ascii_case(field.name, name); };
}

}  // namespace

void HttpHeaders::add(std::string_view name, SecretText value) {
  fields_.push_back({std::string(name), std::move(value)});
}

void HttpHeaders::set(std::string_view name, SecretText value) {
  // The new field goes last, not where the old one stood. `name` must not view a stored field's
  // name, since `add` reads it after the erasure.
  std::erase_if(fields_, named(name));
  add(name, std::move(value));
}

std::optional<std::string_view> HttpHeaders::find(std::string_view name) const {
  const auto field = std::ranges::find_if(fields_, named(name));
  if (field == fields_.end()) return std::nullopt;
  // Points into the stored field, so a later `add` or `set` may leave it dangling.
  return field->value.view();
}

std::size_t HttpHeaders::count(std::string_view name) const {
  return std::ranges::count_if(fields_, named(name));
}

}  // namespace brisal_connector_core

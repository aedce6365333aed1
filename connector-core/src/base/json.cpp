#include "base/json.hpp"

namespace brisal_connector_core {

const Json* json_member(const Json* value, std::string_view key) {
  const JsonObject* object = json_object(value);
  return object ? object->if_contains(key) : nullptr;
}

const Json* json_element(const Json* value, std::size_t index) {
  const JsonArray* array = json_array(value);
  return array ? array->if_contains(index) : nullptr;
}

const JsonObject* json_object(const Json* value) { return value ? value->if_object() : nullptr; }

const JsonArray* json_array(const Json* value) { return value ? value->if_array() : nullptr; }

std::optional<std::string_view> json_text(const Json* value) {
  if (!value || !value->is_string()) return std::nullopt;
  return std::string_view(value->get_string());
}

std::optional<bool> json_bool(const Json* value) {
  if (!value || !value->is_bool()) return std::nullopt;
  return value->get_bool();
}

std::optional<std::uint64_t> json_unsigned(const Json* value) {
  if (value && value->is_uint64()) return value->get_uint64();
  if (value && value->is_int64() && value->get_int64() >= 0) return value->get_int64();
  return std::nullopt;
}

std::optional<double> json_number(const Json* value) {
  if (!value || !value->is_number()) return std::nullopt;
  return value->to_number<double>();
}

}  // namespace brisal_connector_core

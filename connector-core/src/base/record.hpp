// Records: structs that are declared once and travel as JSON through one reader and one writer.
//
//   struct ErrorBody {
//     std::string code;
//     std::string message;
//     std::optional<std::uint64_t> retry_after;
//     static constexpr RecordRules rules{.defaulted = "message"};
//   };
//   BOOST_DESCRIBE_STRUCT(ErrorBody, (), (code, message, retry_after))
//
// The writer gives an object with the members in their order. The reader takes an object, or an
// array of the values in that order; it refuses a repeated member, a value of another type and a
// number that does not fit. Any other type joins in by specialising `JsonCodec`.
#pragma once

#include <algorithm>
#include <array>
#include <boost/describe/class.hpp>
#include <boost/describe/members.hpp>
#include <concepts>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/enum_names.hpp"
#include "base/json.hpp"
#include "base/secret.hpp"

namespace brisal_connector_core {

/// How a record departs from the plain rules. A list is member names between blanks, or "*".
struct RecordRules {
  /// May be absent, and then keep their initial value. An optional member always may.
  std::string_view defaulted = {};
  /// Not written while they are an empty optional, text or collection.
  std::string_view omitted_when_empty = {};
  /// Pairs of the form "member=key", for keys that differ from the member's name.
  std::string_view renamed = {};
  /// Whether an unknown key is refused instead of skipped.
  bool closed = false;
};

template <class T>
concept Record = boost::describe::has_describe_members<T>::value;

/// `static bool read(const Json&, T&)` and `static void write(const T&, Json&)`.
template <class T>
struct JsonCodec;

template <class T>
[[nodiscard]] std::optional<T> from_json(const Json& json) {
  T value{};
  if (!JsonCodec<T>::read(json, value)) return std::nullopt;
  return value;
}

template <class T>
[[nodiscard]] Json to_json(const T& value, boost::json::storage_ptr storage = {}) {
  Json json(std::move(storage));
  JsonCodec<T>::write(value, json);
  return json;
}

/// Reads a whole text. Unlike `from_json` after `parse_json`, it sees repeated members.
template <class T>
[[nodiscard]] std::optional<T> decode_json(std::string_view text) {
  const auto json = detail::parse_marking_repeats(text);
  return json ? from_json<T>(*json) : std::nullopt;
}

template <class T>
[[nodiscard]] std::string encode_json(const T& value, JsonStyle style = JsonStyle::Compact) {
  return write_json(to_json(value), style);
}

template <class T>
[[nodiscard]] SecretText encode_secret_json(const T& value) {
  return write_secret_json(to_json(value, secret_json_storage()));
}

namespace detail {

/// One member with its type erased, so that the logic of records is compiled only once.
struct RecordMember {
  std::string_view key;
  bool required;
  bool (*read)(const Json& json, void* record);
};

[[nodiscard]] bool read_record(const Json& json, std::span<const RecordMember> members, bool closed,
                               void* record);
/// The word of an enumerator: a text, or the only key of an object whose value is null.
[[nodiscard]] std::optional<std::string_view> enumerator_word(const Json& json);

constexpr std::string_view next_entry(std::string_view& list) {
  const auto entry = list.substr(0, list.find(' '));
  list.remove_prefix(std::min(list.size(), entry.size() + 1));
  return entry;
}

constexpr std::string_view entry_name(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

constexpr std::optional<std::string_view> find_entry(std::string_view list, std::string_view name) {
  while (!list.empty()) {
    const auto entry = next_entry(list);
    if (entry == "*" || entry_name(entry) == name) return entry;
  }
  return std::nullopt;
}

template <class T>
inline constexpr RecordRules rules_of{};
template <class T>
  requires requires { T::rules; }
inline constexpr RecordRules rules_of<T> = T::rules;

template <class T>
inline constexpr bool is_optional = false;
template <class T>
inline constexpr bool is_optional<std::optional<T>> = true;

template <class T, class Descriptor>
struct MemberCodec {
  using Value = std::remove_cvref_t<decltype(std::declval<T&>().*Descriptor::pointer)>;
  static constexpr std::string_view name = Descriptor::name;
  static constexpr auto renaming = find_entry(rules_of<T>.renamed, name);
  static constexpr std::string_view key = renaming ? renaming->substr(name.size() + 1) : name;
  static constexpr bool required = !is_optional<Value> && !find_entry(rules_of<T>.defaulted, name);
  static constexpr bool omittable = find_entry(rules_of<T>.omitted_when_empty, name).has_value();

  static bool read(const Json& json, void* record) {
    return JsonCodec<Value>::read(json, static_cast<T*>(record)->*Descriptor::pointer);
  }

  static void write(const T& record, JsonObject& object) {
    const Value& value = record.*Descriptor::pointer;
    if constexpr (omittable && is_optional<Value>) {
      if (!value) return;
    } else if constexpr (omittable && requires { value.empty(); }) {
      if (value.empty()) return;
    }
    JsonCodec<Value>::write(value, object[key]);
  }
};

template <class T,
          class Members = boost::describe::describe_members<T, boost::describe::mod_public>>
struct RecordCodec;

template <class T, template <class...> class List, class... Each>
struct RecordCodec<T, List<Each...>> {
  static constexpr bool names_members(std::string_view list) {
    while (!list.empty()) {
      const auto name = entry_name(next_entry(list));
      if (name != "*" && !((name == Each::name) || ...)) return false;
    }
    return true;
  }
  static_assert(sizeof...(Each) <= 64);
  static_assert(names_members(rules_of<T>.defaulted) && names_members(rules_of<T>.renamed) &&
                    names_members(rules_of<T>.omitted_when_empty),
                "the rules name something that is no member of the record");

  static bool read(const Json& json, T& record) {
    static constexpr std::array<RecordMember, sizeof...(Each)> members{RecordMember{
        MemberCodec<T, Each>::key, MemberCodec<T, Each>::required, &MemberCodec<T, Each>::read}...};
    return read_record(json, members, rules_of<T>.closed, &record);
  }

  static void write([[maybe_unused]] const T& record, Json& json) {
    [[maybe_unused]] JsonObject& object = json.emplace_object();
    (MemberCodec<T, Each>::write(record, object), ...);
  }
};

template <class Collection>
struct ArrayCodec {
  using Item = Collection::value_type;

  static bool read(const Json& json, Collection& items) {
    if (!json.is_array()) return false;
    items.clear();
    for (const Json& element : json.get_array()) {
      auto item = from_json<Item>(element);
      if (!item) return false;
      items.insert(items.end(), std::move(*item));
    }
    return true;
  }

  static void write(const Collection& items, Json& json) {
    JsonArray& array = json.emplace_array();
    for (const Item& item : items) JsonCodec<Item>::write(item, array.emplace_back(nullptr));
  }
};

/// A value that one of the typed accessors of json.hpp reads.
template <class T, auto access>
struct ScalarCodec {
  static bool read(const Json& json, T& value) {
    const auto found = access(&json);
    if (found) value = T(*found);
    return found.has_value();
  }

  static void write(const T& value, Json& json) {
    json = static_cast<decltype(access(nullptr))::value_type>(value);
  }
};

}  // namespace detail

template <Record T>
struct JsonCodec<T> : detail::RecordCodec<T> {};

template <>
struct JsonCodec<bool> : detail::ScalarCodec<bool, json_bool> {};
template <>
struct JsonCodec<double> : detail::ScalarCodec<double, json_number> {};
template <>
struct JsonCodec<std::string> : detail::ScalarCodec<std::string, json_text> {};
template <>
struct JsonCodec<SecretText> : detail::ScalarCodec<SecretText, json_text> {};

/// Can only be written, since a view would outlive the text that it was read from.
template <>
struct JsonCodec<std::string_view> {
  static void write(std::string_view text, Json& json) { json = text; }
};

template <std::integral T>
struct JsonCodec<T> {
  static bool read(const Json& json, T& value) {
    const auto take = [&](auto number) {
      value = static_cast<T>(number);
      return std::in_range<T>(number);
    };
    return (json.is_int64() && take(json.get_int64())) ||
           (json.is_uint64() && take(json.get_uint64()));
  }

  static void write(T value, Json& json) { json = value; }
};

template <NamedEnum T>
struct JsonCodec<T> {
  static bool read(const Json& json, T& value) {
    const auto found = parse_enum<T>(detail::enumerator_word(json).value_or(""));
    if (found) value = *found;
    return found.has_value();
  }

  static void write(T value, Json& json) { json = enum_name(value); }
};

template <>
struct JsonCodec<Json> {
  static bool read(const Json& json, Json& value) {
    value = json;
    detail::remove_repeat_marks(value);
    return true;
  }

  static void write(const Json& value, Json& json) { json = value; }
};

template <>
struct JsonCodec<JsonObject> {
  static bool read(const Json& json, JsonObject& object) {
    if (!json.is_object()) return false;
    Json value;
    JsonCodec<Json>::read(json, value);
    object = std::move(value.get_object());
    return true;
  }

  static void write(const JsonObject& object, Json& json) { json = object; }
};

template <class T>
struct JsonCodec<std::optional<T>> {
  static bool read(const Json& json, std::optional<T>& value) {
    value = json.is_null() ? std::nullopt : from_json<T>(json);
    return json.is_null() || value.has_value();
  }

  static void write(const std::optional<T>& value, Json& json) {
    json = nullptr;
    if (value) JsonCodec<T>::write(*value, json);
  }
};

template <class T>
struct JsonCodec<std::vector<T>> : detail::ArrayCodec<std::vector<T>> {};
template <class T, class Order>
struct JsonCodec<std::set<T, Order>> : detail::ArrayCodec<std::set<T, Order>> {};

/// Of a repeated key the last value holds.
template <class T, class Order>
struct JsonCodec<std::map<std::string, T, Order>> {
  static bool read(const Json& json, std::map<std::string, T, Order>& entries) {
    if (!json.is_object()) return false;
    entries.clear();
    return std::ranges::all_of(json.get_object(), [&](const auto& member) {
      return member.key().starts_with(detail::repeat_mark) ||
             JsonCodec<T>::read(member.value(), entries[std::string(member.key())]);
    });
  }

  static void write(const std::map<std::string, T, Order>& entries, Json& json) {
    JsonObject& object = json.emplace_object();
    for (const auto& [key, value] : entries) JsonCodec<T>::write(value, object[key]);
  }
};

}  // namespace brisal_connector_core

// The names under which the system and the user know the application.
#pragma once

#include <string_view>

namespace brisal_ai_connector {

inline constexpr std::string_view product_name = "Brisal AI Local Connector";
/// Names the application's folders and its credentials.
inline constexpr std::string_view app_identifier = "de.brisal.ai.connector";
inline constexpr std::string_view link_scheme = "brisalai";
inline constexpr std::string_view start_hidden_argument = "--hidden";

/// A name above as the null-terminated text that C interfaces take; the compiler checks the end.
consteval const char* c_string(std::string_view name) {
  const char* end = name.data() + name.size();
  if (*end != '\0') throw "the name does not end in a null character";
  return name.data();
}

}  // namespace brisal_ai_connector

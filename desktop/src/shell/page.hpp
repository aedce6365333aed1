// The page as a web view meets it: an origin of its own, the files served there, and the script
// that runs before them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/embedded.hpp"

namespace brisal_ai_connector {

struct PageResponse {
  int status = 0;
  std::string_view reason;
  std::string_view content_type;
  /// Beside the content type.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

class Page {
 public:
  /// `key` is what `PageChannel` expects in every message.
  Page(std::string_view origin, std::string key);

  [[nodiscard]] const std::string& origin() const { return origin_; }
  [[nodiscard]] std::string start_url() const { return origin_ + "/index.html"; }
  /// The window shows no other address, and hears from no other.
  [[nodiscard]] bool owns(std::string_view url) const;

  [[nodiscard]] PageResponse serve(std::string_view url) const;

  /// `transport` is the source of an object whose `post(text)` reaches the shell, and whose
  /// `subscribe(receive)` has `receive` called with each of the shell's messages, parsed.
  [[nodiscard]] std::string bridge_script(std::string_view transport) const;

 private:
  std::string origin_;
  std::string key_;
};

}  // namespace brisal_ai_connector

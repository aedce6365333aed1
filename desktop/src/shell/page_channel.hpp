// The conversation with the page, one JSON text a message. bridge.js is its other end.
//
//   page:   {"key":"…","id":"…","command":"set_paused","args":{"paused":true}}
//   shell:  {"id":"…","ok":null}   {"id":"…","error":…}   {"event":"status","payload":…}
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "shell/shell.hpp"

namespace brisal_ai_connector {

/// Lives on the network thread, and must outlive the invocations that it hands out.
class PageChannel {
 public:
  using Send = std::function<void(std::string message)>;

  explicit PageChannel(Send send);

  /// Drawn anew at each start. Only the bridge in the page's top frame learns it, so that no other
  /// frame can speak, even where a web view does not tell who did.
  [[nodiscard]] const std::string& key() const { return key_; }

  /// Answers the shell's own two commands, and hands out a call of any other.
  [[nodiscard]] std::optional<Invocation> receive(std::string_view message);

  void emit(std::string_view event, const Json& payload);
  void emit_or_hold(std::string_view event, const Json& payload);

  /// The document is being replaced, and its listeners go with it.
  void forget_listeners() { listeners_.clear(); }

 private:
  void listen(const std::string& event);
  void stop_listening(const std::string& event);

  Send send_;
  std::string key_;
  std::multiset<std::string, std::less<>> listeners_;
  std::map<std::string, Json> held_;
};

}  // namespace brisal_ai_connector

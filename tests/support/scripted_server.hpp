// A real HTTP server on loopback that answers as a test tells it to, and keeps what it was asked.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "http/server.hpp"

namespace brisal_connector_core {

struct ReceivedRequest : RequestHead {
  std::string body;
};

/// Made on the event loop.
class ScriptedServer {
 public:
  ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  [[nodiscard]] std::uint16_t port() const { return server_.port(); }
  /// Without a trailing slash.
  [[nodiscard]] std::string origin() const;

  /// Replies go out once each and in this order. When none is left, the answer is status 500.
  void reply(HttpReply reply) { replies_.push_back(std::move(reply)); }
  void reply(std::uint16_t status, std::string body) { reply({status, {}, std::move(body)}); }

  [[nodiscard]] const std::vector<ReceivedRequest>& requests() const { return requests_; }

 private:
  Task<HttpReply> answer(IncomingRequest& request);

  std::deque<HttpReply> replies_;
  std::vector<ReceivedRequest> requests_;
  HttpServer server_;
};

}  // namespace brisal_connector_core

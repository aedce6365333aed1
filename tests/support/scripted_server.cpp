/*
 * Records each request with its body, then answers with the oldest queued reply.
 */
#include "support/scripted_server.hpp"

#include <functional>

namespace brisal_connector_core {
namespace {

constexpr std::size_t max_request_bytes = 16 * 1024 * 1024;

}  // namespace

// Port 0 lets the system pick a free one. The handler is bound to this object, whose server_ is
// the last member and so is destroyed before the queues.
ScriptedServer::ScriptedServer()
    : server_(HttpServer::listen(0, std::bind_front(&ScriptedServer::answer, this)).value()) {}

std::string ScriptedServer::origin() const { return "http://127.0.0.1:" + std::to_string(port()); }

Task<HttpReply> ScriptedServer::answer(IncomingRequest& request) {
  const auto body = co_await request.read_body(max_request_bytes);
  requests_.push_back({request.head(), std::string(body.value().view())});
  if (replies_.empty()) co_return HttpReply{.status = 500};
  HttpReply reply = std::move(replies_.front());
  replies_.pop_front();
  co_return reply;
}

}  // namespace brisal_connector_core

/*
 * Builds replies in plain or sealed form, and the head of a stream. The sealed forms build on each
 * other: seal_json_response is envelope_response plus the header that announces it. Callers that
 * need another status than the default set it afterwards on a plain reply, but must pass it in for
 * a sealed one.
 */
#include "gateway/replies.hpp"

#include <string>

#include "base/build_settings.hpp"

namespace brisal_connector_core {
namespace {

void mark_as_sealed(HttpReply& reply) { reply.headers.add("Brisal-E2E", "1"); }

}  // namespace

HttpReply json_response(const Json& value) {
  return {.headers = {{"content-type", "application/json"}}, .body = write_json(value)};
}

HttpReply envelope_response(const E2eReplyContext& context, std::uint16_t status,
                            const Json& value) {
  // The status is also given to seal_reply, so changing it on the finished reply would leave the
  // two apart.
  return {.status = status,
          .headers = {{"content-type", e2e_content_type}},
          .body = seal_reply(context, status, write_secret_json(value))};
}

HttpReply seal_json_response(const E2eReplyContext& context, std::uint16_t status,
                             const Json& value) {
  HttpReply reply = envelope_response(context, status, value);
  mark_as_sealed(reply);
  return reply;
}

HttpReply stream_response(bool sealed) {
  HttpReply reply{
      .headers = {{"content-type", "application/x-ndjson"}, {"x-accel-buffering", "no"}}};
  if (sealed) mark_as_sealed(reply);
  return reply;
}

const HttpHeaders& security_headers() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const HttpHeaders headers{{"Brisal-Connector-Protocol", std::to_string(protocol_version)},
                                   {"cache-control", "no-store"},
                                   {"x-content-type-options", "nosniff"}};
  return headers;
}

}  // namespace brisal_connector_core

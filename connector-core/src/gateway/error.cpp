/*
 * Keeps one table that gives each GatewayErrorCode its HTTP status and German sentence, and builds
 * errors and replies from it. A GatewayError copies its sentence from the table when it is made;
 * the two factories then replace the text or set a delay. gateway_error_reply picks the form of
 * the body by path, but looks the status up by code, so a replaced text leaves the status as it
 * was.
 */
#include "gateway/error.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "gateway/replies.hpp"

namespace brisal_connector_core {
namespace {

using enum GatewayErrorCode;

constexpr std::chrono::seconds busy_retry_after = 5s;

struct ErrorKind {
  GatewayErrorCode code;
  std::uint16_t status;
  std::string_view message;
};

constexpr auto error_kinds = std::to_array<ErrorKind>({
    {HostNotAllowed, 403, "Unzulässiger Host."},
    {OriginNotAllowed, 403, "Browser-Anfragen sind nicht erlaubt."},
    {EndpointNotAllowed, 404, "Dieser Endpunkt ist nicht freigegeben."},
    {Unauthorized, 401, "Nicht autorisiert."},
    {RateLimited, 429, "Zu viele Anfragen."},
    {ConnectorPaused, 503, "Der Connector ist pausiert."},
    {PayloadTooLarge, 413, "Die Anfrage ist zu groß."},
    {RequestTimeout, 408, "Die Anfrage wurde zu langsam übertragen."},
    {InvalidRequest, 400, ""},
    {ModelNotAvailable, 404, "Modell nicht verfügbar."},
    {CapacityBusy, 429, "Der Connector ist ausgelastet."},
    {OllamaUnavailable, 503, "Ollama ist nicht erreichbar."},
    {UpstreamTimeout, 504, "Zeitüberschreitung bei Ollama."},
    {UpstreamError, 502, "Ollama meldete einen Fehler."},
    {IncompleteResponse, 502, "Die Antwort von Ollama war unvollständig."},
    {E2eRequired, 400,
     "Für diese Verbindung sind nur Ende-zu-Ende-verschlüsselte Anfragen erlaubt."},
    {E2eInvalid, 400, "Die verschlüsselte Anfrage ist ungültig."},
});
// kind_of dereferences its search result without checking for the end, so a new code must get its
// row here before this compiles.
static_assert(error_kinds.size() == detail::enum_words<GatewayErrorCode>.size());

const ErrorKind& kind_of(GatewayErrorCode code) {
  return *std::ranges::find(error_kinds, code, &ErrorKind::code);
}

Json structured_error(const GatewayError& error) {
  JsonObject members{{"code", enum_name(error.code)}, {"message", error.message}};
  if (error.retry_after) members["retry_after"] = error.retry_after->count();
  return members;
}

}  // namespace

GatewayError::GatewayError(GatewayErrorCode plain)
    : code(plain), message(gateway_error_message(plain)) {
  // A plain CapacityBusy asks for a retry after 5 s. Other plain codes start without a delay, and
  // then neither the body nor the headers mention one.
  if (code == CapacityBusy) retry_after = busy_retry_after;
}

GatewayError GatewayError::invalid_request(std::string message) {
  GatewayError error(InvalidRequest);
  error.message = std::move(message);
  return error;
}

GatewayError GatewayError::rate_limited(Duration delay) {
  GatewayError error(RateLimited);
  // 2.9 s becomes 2 s. 0.4 s is floored to 0 and raised to 1 s, so that no site is told to retry
  // at once.
  error.retry_after = std::max(std::chrono::floor<std::chrono::seconds>(delay), 1s);
  return error;
}

std::string_view gateway_error_message(GatewayErrorCode code) { return kind_of(code).message; }

HttpReply gateway_error_reply(const GatewayError& error, std::string_view path) {
  JsonObject body;
  // "/brisal/v1/status" gets an object with code and message under "error"; "/api/chat" gets the
  // bare sentence there.
  body["error"] = path.starts_with("/brisal/") ? structured_error(error) : Json(error.message);
  HttpReply reply = json_response(std::move(body));
  reply.status = kind_of(error.code).status;
  add_error_headers(reply, error);
  return reply;
}

void add_error_headers(HttpReply& reply, const GatewayError& error) {
  reply.headers.add("Brisal-Error-Code", enum_name(error.code));
  if (error.retry_after) {
    reply.headers.add("retry-after", std::to_string(error.retry_after->count()));
  }
}

}  // namespace brisal_connector_core

/*
 * Talks HTTP to one ComfyUI server and turns its replies into results that callers can act on.
 * Each request begins in `start`; those for JSON go through `request_json`, which checks status,
 * declared size and media type before it reads the body, while a picture is fetched with checks of
 * its own. Trouble with a JSON request is a `Failure` inside, which the public methods reduce to
 * their own errors: `submit` tells a refusal from an unknown outcome, and `fetch_object_info`
 * keeps the reason.
 */
#include "image_jobs/comfy/client.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/clock.hpp"
#include "base/crypto.hpp"
#include "base/encoding.hpp"
#include "base/enum_names.hpp"
#include "base/text.hpp"
#include "image_jobs/comfy/address.hpp"
#include "image_jobs/journal/records.hpp"

namespace brisal_connector_core {
namespace {

constexpr Duration request_timeout = 5s;
constexpr std::size_t max_json_reply_bytes = std::size_t{256} * 1024;
constexpr std::string_view json_media_type = "application/json";
constexpr std::string_view cancelling_version = "0.42.0";
constexpr std::uint16_t status_ok = 200;
constexpr std::uint16_t status_rejected = 400;

constexpr auto unconfirmed = fail(ImageErrorCode::BackendUnconfirmed);

BOOST_DEFINE_ENUM_CLASS(ExchangeFault, Timeout, Connect, Transport, Http, Size, ContentType, Json)

ExchangeFault fault_of(HttpError error) {
  switch (error) {
    case HttpError::Timeout: return ExchangeFault::Timeout;
    case HttpError::NotConnected: return ExchangeFault::Connect;
    case HttpError::TooLarge: return ExchangeFault::Size;
    case HttpError::Broken: break;
  }
  return ExchangeFault::Transport;
}

bool declares_more_than(const HttpHeaders& headers, std::size_t max_bytes) {
  const auto declared = headers.find("content-length").value_or("");
  // A missing or unreadable length counts as 0 and passes, so this only spares reading a reply
  // that announces its excess. The cap given to `read_all` is there for the others.
  return parse_integer<std::uint64_t>(declared).value_or(0) > max_bytes;
}

bool has_media_type(const HttpHeaders& headers, std::string_view media_type) {
  const auto value = headers.find("content-type").value_or("");
  const auto is_visible = [](char c) { return c == '\t' || (c >= ' ' && c <= '~'); };
  // Parameters are cut off, so `application/json; charset=utf-8` matches `application/json`;
  // without a semicolon `find` gives `npos` and the whole value is compared. The test for visible
  // characters covers the parameters as well.
  return std::ranges::all_of(value, is_visible) &&
         trim_ascii(value.substr(0, value.find(';'))) == media_type;
}

bool is_encoded_reply(const HttpHeaders& headers) {
  return headers.find("content-encoding").value_or("identity") != "identity";
}

bool has_node_errors(const Json& reply) {
  const Json* errors = json_member(reply, "node_errors");
  // An absent member or an empty object means no errors. Anything else counts as errors, even an
  // empty array.
  return errors && !(errors->is_object() && errors->get_object().empty());
}

}  // namespace

// `reached_server` is true by default because a failure after the head implies contact; only a
// missing head takes the answer from `began_sending`.
struct ComfyClient::Failure {
  ExchangeFault fault;
  std::optional<std::uint16_t> http_status = {};
  bool reached_server = true;
};

// `endpoint_digest_` hashes the member, not the moved-from parameter, so the class must declare
// `base_url_` ahead of it: members are initialised in order of declaration.
ComfyClient::ComfyClient(Url base_url)
    : base_url_(std::move(base_url)),
      endpoint_digest_(sha256_hex(base_url_.text())),
      http_(build_loopback_client()) {}

Task<Result<std::string, SubmitFailure>> ComfyClient::submit(JsonObject graph) const {
  const auto reply = co_await request_json("/prompt", JsonObject{{"prompt", std::move(graph)}});
  if (!reply) {
    const Failure& failure = reply.error();
    // Counts as refused only if sending never began or the server answered 400. After a timeout in
    // mid-request, or a status of 500, the job may still have been queued, so the result is
    // `Unconfirmed`.
    const bool refused = !failure.reached_server || failure.http_status == status_rejected;
    co_return fail(refused ? SubmitFailure::Refused : SubmitFailure::Unconfirmed);
  }
  const auto prompt_id = json_text(json_member(*reply, "prompt_id")).value_or("");
  if (has_node_errors(*reply) || !is_canonical_uuid(prompt_id)) {
    co_return fail(SubmitFailure::Unconfirmed);
  }
  co_return std::string(prompt_id);
}

Task<ImageResult<std::optional<PromptOutcome>>> ComfyClient::history(
    std::string_view prompt_id) const {
  const auto reply = co_await request_json("/history/" + std::string(prompt_id));
  if (!reply) co_return unconfirmed;
  co_return read_history(*reply, prompt_id);
}

Task<ImageResult<QueuePlace>> ComfyClient::queue_place(std::string_view prompt_id) const {
  const auto reply = co_await queue();
  if (!reply) co_return fail(reply);
  co_return read_queue_place(*reply, prompt_id);
}

Task<ImageResult<Json>> ComfyClient::queue() const {
  auto reply = co_await request_json("/queue");
  if (!reply) co_return unconfirmed;
  co_return std::move(*reply);
}

Task<bool> ComfyClient::supports_cancel() const {
  const auto stats = co_await request_json("/system_stats");
  const Json* system = stats ? json_member(*stats, "system") : nullptr;
  // The test is for equality, not order, so a later version gives false as well.
  co_return json_text(json_member(system, "comfyui_version")) == cancelling_version;
}

Task<ImageResult<bool>> ComfyClient::cancel(std::string_view prompt_id) const {
  const auto reply =
      co_await request_json("/api/jobs/" + std::string(prompt_id) + "/cancel", JsonObject());
  const auto cancelled = reply ? json_bool(json_member(*reply, "cancelled")) : std::nullopt;
  // The reply must be an object with `cancelled` as its single member. `cancelled` is tested
  // first, because only a found member shows that there is a reply and that it is an object. A
  // `false` from the server is a valid answer, not an error.
  if (!cancelled || reply->get_object().size() != 1) co_return unconfirmed;
  co_return *cancelled;
}

Task<ImageResult<SecretText>> ComfyClient::download_output(std::string_view filename) const {
  auto exchange =
      start("/view?filename=" + std::string(filename) + "&subfolder=&type=output", std::nullopt);
  const auto head = co_await exchange.head();
  const bool is_picture =
      head && head->status == status_ok && !declares_more_than(head->headers, max_picture_bytes) &&
      has_media_type(head->headers, "image/png") && !is_encoded_reply(head->headers);
  if (!is_picture) co_return unconfirmed;
  auto picture = co_await exchange.read_all(max_picture_bytes);
  if (!picture) co_return unconfirmed;
  co_return std::move(*picture);
}

Task<ImageCheckResult<Json>> ComfyClient::fetch_object_info(std::string_view node_class) const {
  auto reply = co_await request_json("/object_info/" + std::string(node_class));
  if (reply) co_return std::move(*reply);
  ImageCheckDetail detail = failed_node_check(node_class, enum_name(reply.error().fault));
  // Set only when the server answered with a failing status: a 404 gives the fault `Http` and the
  // number 404, a timeout just `Timeout`.
  detail.http_status = reply.error().http_status;
  co_return fail(std::move(detail));
}

HttpExchange ComfyClient::start(std::string_view path, const std::optional<Json>& body) const {
  // `origin()` leaves out the path, so `path` must begin with a slash. `check_backend_url` accepts
  // only a base URL whose path is `/`, so nothing is lost.
  HttpRequest request{.url = base_url_.origin() + std::string(path), .timeout = request_timeout};
  if (body) {
    request.method = "POST";
    request.headers.add("content-type", json_media_type);
    request.body = write_json(*body);
  }
  return http_.start(std::move(request));
}

Task<Result<Json, ComfyClient::Failure>> ComfyClient::request_json(std::string path,
                                                                   std::optional<Json> body) const {
  auto exchange = start(path, body);
  const auto head = co_await exchange.head();
  if (!head) co_return fail(Failure{fault_of(head.error()), {}, exchange.began_sending()});
  if (!head->is_success()) co_return fail(Failure{ExchangeFault::Http, head->status});
  if (declares_more_than(head->headers, max_json_reply_bytes)) {
    co_return fail(Failure{ExchangeFault::Size});
  }
  if (!has_media_type(head->headers, json_media_type)) {
    co_return fail(Failure{ExchangeFault::ContentType});
  }
  const auto text = co_await exchange.read_all(max_json_reply_bytes);
  if (!text) co_return fail(Failure{fault_of(text.error())});
  auto json = parse_json(*text);
  if (!json) co_return fail(Failure{ExchangeFault::Json});
  co_return std::move(*json);
}

ImageResult<ComfyClient> setup_backend_client(std::string_view endpoint) {
  auto url = check_backend_url(endpoint);
  if (!url) return fail(url);
  return ComfyClient(std::move(*url));
}

// Does not set `http_status`; a caller that has one adds it, as `fetch_object_info` does.
ImageCheckDetail failed_node_check(std::string_view node_class, std::string_view reason) {
  ImageCheckDetail detail = image_error_parts(ImageErrorCode::BackendUnconfirmed, comfy_stage);
  detail.reason = reason;
  detail.node = node_class;
  return detail;
}

}  // namespace brisal_connector_core

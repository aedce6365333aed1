/*
 * Talks to Ollama's HTTP API and turns its replies into typed results or an OllamaError. The
 * public calls start an exchange through get or post, and read_reply then awaits the head, the
 * body and the decoding, with a distinct error for each way to fail. read_member builds on it for
 * replies of which one member matters. describe_models combines the model list with one show
 * request per model, while start_chat hands the raw exchange to its caller.
 */
#include "ollama/client.hpp"

#include <algorithm>
#include <span>
#include <utility>

#include "base/record.hpp"

namespace brisal_connector_core {
namespace {

using enum OllamaError::Kind;

constexpr Duration version_timeout = 5s;
constexpr Duration models_timeout = 10s;
constexpr Duration running_timeout = 3s;
// Each described model costs a request of its own, so this also caps the number of show calls.
constexpr std::size_t max_described_models = 500;

// The status stays 0 when no head arrived. A failure while the body is read passes on the status
// that was already received.
OllamaError classify_request_error(HttpError error, std::uint16_t status = 0) {
  return {error == HttpError::Timeout ? Timeout : Unavailable, status};
}

enum class Accepted { AnySuccess, OnlyOk };

template <class T>
Task<OllamaResult<T>> read_reply(HttpExchange exchange, Accepted accepted = Accepted::AnySuccess) {
  const auto head = co_await exchange.head();
  if (!head) co_return fail(classify_request_error(head.error()));
  // AnySuccess takes whatever the head counts as success, while OnlyOk refuses even a 204. The
  // body of a refused reply is not read.
  if (accepted == Accepted::OnlyOk ? head->status != 200 : !head->is_success()) {
    co_return fail(OllamaError{Status, head->status});
  }
  const auto body = co_await exchange.read_all(unbounded_body);
  if (!body) co_return fail(classify_request_error(body.error(), head->status));
  auto reply = decode_json<T>(*body);
  if (!reply) co_return fail(OllamaError{InvalidResponse, head->status});
  co_return OllamaResult<T>(std::in_place, std::move(*reply));
}

// The exchange is moved into read_reply, and the chosen member is then moved out of the decoded
// reply, so nothing of it is left for a second use.
template <class Reply, class Member>
Task<OllamaResult<Member>> read_member(HttpExchange exchange, Member Reply::* member) {
  auto reply = co_await read_reply<Reply>(std::move(exchange));
  if (!reply) co_return fail(reply);
  co_return std::move(*reply.*member);
}

}  // namespace

OllamaClient::OllamaClient(std::string_view base_url)
    : client_(base_url.substr(0, base_url.find_last_not_of('/') + 1)) {}

Task<OllamaResult<std::string>> OllamaClient::version() const {
  return read_member(get("/api/version", version_timeout), &VersionResponse::version);
}

Task<OllamaResult<std::vector<TagModel>>> OllamaClient::list_models() const {
  return read_member(get("/api/tags", models_timeout), &TagsResponse::models);
}

Task<OllamaResult<Json>> OllamaClient::list_models_raw() const {
  return read_reply<Json>(get("/api/tags", models_timeout));
}

Task<OllamaResult<Json>> OllamaClient::show(std::string_view model) const {
  const auto body = write_json(JsonObject{{"model", model}});
  auto reply = co_await read_reply<Json>(post("/api/show", body, models_timeout), Accepted::OnlyOk);
  // Here a 404 means that the model is unknown, not that the path is. The status stays 404 beside
  // the changed kind.
  if (!reply && reply.error().status == 404) reply.error().kind = ModelNotFound;
  co_return reply;
}

Task<OllamaResult<std::vector<RunningModel>>> OllamaClient::running_models() const {
  return read_member(get("/api/ps", running_timeout), &RunningModelsResponse::models);
}

Task<OllamaResult<std::vector<ModelInfo>>> OllamaClient::describe_models() const {
  const auto listed = co_await list_models();
  if (!listed) co_return fail(listed);

  const auto described = std::span(*listed).first(std::min(listed->size(), max_described_models));
  std::vector<ModelInfo> models;
  for (const TagModel& model : described) {
    const auto reply = co_await show(model.name);
    // Only Unavailable ends the whole listing. After a time-out, a bad status or an undecodable
    // reply the loop goes on to the next model.
    if (!reply && reply.error().kind == Unavailable) co_return fail(reply);
    const auto shown = reply ? from_json<ShowResponse>(*reply) : std::nullopt;
    // Without details the model keeps its listed name, size and details, with no capabilities and
    // a context length of 0.
    models.push_back(build_model_info(model, shown.value_or(ShowResponse())));
  }
  sort_model_infos(models);
  co_return models;
}

HttpExchange OllamaClient::start_chat(SecretText body) const {
  return post("/api/chat", std::move(body), std::nullopt);
}

HttpExchange OllamaClient::get(std::string_view path, Duration timeout) const {
  return client_.start({.target = path, .timeout = timeout});
}

HttpExchange OllamaClient::post(std::string_view path, SecretText body,
                                std::optional<Duration> timeout) const {
  return client_.start({.method = "POST",
                        .target = path,
                        .content_type = "application/json",
                        .body = std::move(body),
                        .timeout = timeout});
}

}  // namespace brisal_connector_core

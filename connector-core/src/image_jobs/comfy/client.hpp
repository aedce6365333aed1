// The client of the local ComfyUI server. Each request has a deadline and a cap on its reply;
// whatever goes wrong with it is `BackendUnconfirmed` unless the method says otherwise.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/secret.hpp"
#include "base/task.hpp"
#include "base/url.hpp"
#include "http/client.hpp"
#include "image_jobs/comfy/replies.hpp"
#include "image_jobs/error.hpp"

namespace brisal_connector_core {

/// The stage of an image check in which ComfyUI is asked.
inline constexpr std::string_view comfy_stage = "comfyui";

enum class SubmitFailure {
  /// No connection was made, or ComfyUI rejected the prompt: it will certainly not run.
  Refused,
  /// It may be running, under an id that the connector never learnt.
  Unconfirmed,
};

/// Made and used on the event loop. Copies share their connections.
class ComfyClient {
 public:
  /// `base_url` comes from `check_backend_url`.
  explicit ComfyClient(Url base_url);

  /// Identifies the server in jobs and grants.
  [[nodiscard]] const std::string& endpoint_digest() const { return endpoint_digest_; }

  /// Gives the prompt's id, a canonical UUID.
  Task<Result<std::string, SubmitFailure>> submit(JsonObject graph) const;
  /// Nothing while the prompt has not finished, or when ComfyUI has forgotten it.
  Task<ImageResult<std::optional<PromptOutcome>>> history(std::string_view prompt_id) const;
  Task<ImageResult<QueuePlace>> queue_place(std::string_view prompt_id) const;
  /// The reply to "/queue", for the readers of "image_jobs/comfy/replies.hpp".
  Task<ImageResult<Json>> queue() const;
  /// Whether it is the one release whose targeted cancellation can be relied on.
  Task<bool> supports_cancel() const;
  /// Whether ComfyUI says that it cancelled the prompt.
  Task<ImageResult<bool>> cancel(std::string_view prompt_id) const;
  /// The bytes of a saved picture, declared as PNG and otherwise unchecked. The name must have
  /// passed `is_output_png_name`, which leaves nothing in it to escape.
  Task<ImageResult<SecretText>> download_output(std::string_view filename) const;
  /// A failure names the node class and what went wrong with the exchange.
  Task<ImageCheckResult<Json>> fetch_object_info(std::string_view node_class) const;

 private:
  struct Failure;

  [[nodiscard]] HttpExchange start(std::string_view path, const std::optional<Json>& body) const;
  Task<Result<Json, Failure>> request_json(std::string path, std::optional<Json> body = {}) const;

  Url base_url_;
  std::string endpoint_digest_;
  HttpClient http_;
};

/// A client for an endpoint that passes `check_backend_url`.
ImageResult<ComfyClient> setup_backend_client(std::string_view endpoint);

[[nodiscard]] ImageCheckDetail failed_node_check(std::string_view node_class,
                                                 std::string_view reason);

}  // namespace brisal_connector_core

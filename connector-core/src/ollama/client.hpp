// The client for the Ollama server on this machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"
#include "base/result.hpp"
#include "base/secret.hpp"
#include "base/task.hpp"
#include "http/loopback_client.hpp"
#include "ollama/model_info.hpp"
#include "ollama/records.hpp"

namespace brisal_connector_core {

struct OllamaError {
  enum class Kind { Unavailable, Timeout, Status, InvalidResponse, ModelNotFound };

  Kind kind;
  /// What Ollama answered with, or 0 when the request failed before any answer.
  std::uint16_t status = 0;

  bool operator==(const OllamaError&) const = default;
};

template <class T>
using OllamaResult = Result<T, OllamaError>;

/// Made and used on the event loop. Copies share one pool of connections.
class OllamaClient {
 public:
  explicit OllamaClient(std::string_view base_url);

  Task<OllamaResult<std::string>> version() const;
  Task<OllamaResult<std::vector<TagModel>>> list_models() const;
  Task<OllamaResult<Json>> list_models_raw() const;
  Task<OllamaResult<Json>> show(std::string_view model) const;
  Task<OllamaResult<std::vector<RunningModel>>> running_models() const;

  /// The sorted summaries of the first 500 models. One whose details cannot be had is still
  /// listed, unless Ollama has gone away.
  Task<OllamaResult<std::vector<ModelInfo>>> describe_models() const;

  /// Has no time-out of its own.
  [[nodiscard]] HttpExchange start_chat(SecretText body) const;

 private:
  [[nodiscard]] HttpExchange get(std::string_view path, Duration timeout) const;
  [[nodiscard]] HttpExchange post(std::string_view path, SecretText body,
                                  std::optional<Duration> timeout) const;

  LoopbackClient client_;
};

}  // namespace brisal_connector_core

// Turns the bytes of Ollama's streamed answer into the lines that a site receives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/enum_names.hpp"
#include "base/json.hpp"
#include "base/secret.hpp"
#include "e2e/envelope.hpp"
#include "gateway/error.hpp"

namespace brisal_connector_core {

BOOST_DEFINE_ENUM_CLASS(RelayOutcome, Completed, ClientClosed, Timeout, OllamaUnavailable,
                        UpstreamError, Incomplete, WhitespaceLoop)

/// An end of the stream that the site is told of in one last line.
struct StreamFailure {
  RelayOutcome outcome;
  GatewayErrorCode code;
  /// Where the code's own sentence would say too little.
  std::string_view message = gateway_error_message(code);
};

/// Notices a model that was asked for JSON and has got stuck emitting white space.
class WhitespaceGuard {
 public:
  /// False once a run outside of strings is too long.
  [[nodiscard]] bool feed(std::string_view text);
  [[nodiscard]] std::uint64_t total() const { return total_; }

 private:
  std::uint64_t run_ = 0;
  std::uint64_t total_ = 0;
  bool in_string_ = false;
  bool escaped_ = false;
};

/// Once a call has given an outcome, the stream has its last line and takes no more.
class ChatStream {
 public:
  /// With a reply context, every line is sealed.
  explicit ChatStream(const std::optional<E2eReplyContext>& reply_context);

  [[nodiscard]] std::optional<RelayOutcome> feed_body_chunk(std::string_view chunk);
  [[nodiscard]] RelayOutcome finish_body();
  [[nodiscard]] RelayOutcome end_with(const StreamFailure& failure);
  void add_keep_alive() { output_ += '\n'; }

  /// The finished lines that have not been sent yet.
  [[nodiscard]] std::string_view output() const { return output_; }
  void clear_output() { output_.clear(); }

 private:
  std::optional<RelayOutcome> process_ollama_line(std::string_view line);
  void add_line(std::string_view line);

  SecretText unfinished_line_;
  JsonLineParser parser_;
  WhitespaceGuard whitespace_;
  std::optional<StreamSealer> sealer_;
  std::string output_;
};

[[nodiscard]] bool is_final_answer(const Json& answer);

/// Tells the site how long the model worked, without the time it took to load.
void add_compute_ms(JsonObject& final_answer);

}  // namespace brisal_connector_core

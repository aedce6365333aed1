/*
 * Turns Ollama's chunked answer into output lines for the site, sealed one by one when the request
 * was sealed. Chunks are cut at newlines, with an unfinished rest kept for the next chunk; each
 * line is parsed, then forwarded, completed with a computing time or replaced by an error. An
 * outcome means that the stream is over, and the caller should feed nothing more. When the body
 * ends without one, finishing it handles the last rest and yields an outcome in any case.
 */
#include "gateway/chat_stream.hpp"

#include <algorithm>

namespace brisal_connector_core {
namespace {

constexpr std::size_t max_unfinished_line_bytes = 1 << 20;
constexpr std::size_t max_error_text_bytes = 300;
constexpr std::uint64_t max_whitespace_run = 256;
constexpr std::uint64_t max_compute_ms = 86'400'000;
constexpr std::uint64_t nanoseconds_per_ms = 1'000'000;

StreamFailure upstream_error(std::string_view message) {
  return {RelayOutcome::UpstreamError, GatewayErrorCode::UpstreamError, message};
}

/// Ollama's own words help the site's owner, unless they may name a path on this PC.
std::string_view forwardable_error_text(const Json* error) {
  const auto text = json_text(error).value_or("");
  const bool harmless = !text.empty() && text.size() <= max_error_text_bytes &&
                        text.find_first_of("/\\") == std::string_view::npos;
  return harmless ? text : gateway_error_message(GatewayErrorCode::UpstreamError);
}

}  // namespace

// The state carries over between calls, so a run split across chunks is still counted as one.
// Whitespace inside a JSON string is ignored; outside, the 256th character in a row passes and the
// 257th fails.
bool WhitespaceGuard::feed(std::string_view text) {
  total_ += text.size();
  return std::ranges::all_of(text, [this](const char c) {
    if (in_string_) {
      // After a backslash the next character is taken as escaped: \" stays inside the string,
      // while in \\" the second backslash is the escaped one and the quote ends it.
      in_string_ = escaped_ || c != '"';
      escaped_ = !escaped_ && c == '\\';
      return true;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return ++run_ <= max_whitespace_run;
    run_ = 0;
    in_string_ = c == '"';
    return true;
  });
}

ChatStream::ChatStream(const std::optional<E2eReplyContext>& reply_context) {
  if (reply_context) sealer_.emplace(*reply_context);
}

std::optional<RelayOutcome> ChatStream::feed_body_chunk(std::string_view chunk) {
  for (auto end = chunk.find('\n'); end != std::string_view::npos; end = chunk.find('\n')) {
    auto line = chunk.substr(0, end);
    chunk.remove_prefix(end + 1);
    if (!unfinished_line_.empty()) {
      unfinished_line_.append(line);
      // The view now points into the buffer, which therefore may be cleared only after the line
      // has been processed.
      line = unfinished_line_;
    }
    if (const auto outcome = process_ollama_line(line)) return outcome;
    unfinished_line_.clear();
  }
  // Chunks {"a": and 1} followed by a newline are thus joined to one line. The limit applies to
  // what is left without a newline.
  unfinished_line_.append(chunk);
  if (unfinished_line_.size() > max_unfinished_line_bytes) {
    return end_with(upstream_error("Ollama lieferte eine zu lange Zeile."));
  }
  return std::nullopt;
}

RelayOutcome ChatStream::finish_body() {
  // The last line may lack its newline. If it is the final answer the stream still counts as
  // completed; an ordinary or empty line leaves it incomplete.
  if (const auto outcome = process_ollama_line(unfinished_line_)) return *outcome;
  return end_with({RelayOutcome::Incomplete, GatewayErrorCode::IncompleteResponse});
}

RelayOutcome ChatStream::end_with(const StreamFailure& failure) {
  add_line(write_json(JsonObject{{"error", failure.message}, {"code", enum_name(failure.code)}}));
  return failure.outcome;
}

std::optional<RelayOutcome> ChatStream::process_ollama_line(std::string_view line) {
  line = trim_ascii(line);
  if (line.empty()) return std::nullopt;
  Json* parsed = parser_.parse(line);
  if (!parsed) return end_with(upstream_error("Ollama lieferte eine unlesbare Zeile."));
  if (const Json* error = json_member(parsed, "error")) {
    return end_with(upstream_error(forwardable_error_text(error)));
  }

  const auto content = json_text(json_member(json_member(parsed, "message"), "content"));
  // The offending line is not forwarded; the error line takes its place.
  if (content && !whitespace_.feed(*content)) {
    add_line(write_json(
        JsonObject{{"error", "Die Antwort enthält eine endlose Folge von JSON-Leerraum."},
                   {"code", "whitespace_loop"},
                   {"response_bytes", whitespace_.total()}}));
    return RelayOutcome::WhitespaceLoop;
  }

  if (!is_final_answer(*parsed)) {
    // Forwarded as received but for the trimmed ends, without being written anew.
    add_line(line);
    return std::nullopt;
  }
  add_compute_ms(parsed->get_object());
  add_line(write_secret_json(*parsed));
  return RelayOutcome::Completed;
}

void ChatStream::add_line(std::string_view line) {
  if (sealer_) {
    sealer_->seal_line(line, output_);
  } else {
    output_ += line;
  }
  output_ += '\n';
}

// A missing or non-boolean member compares unequal to true, so such a line is not final.
bool is_final_answer(const Json& answer) { return json_bool(json_member(answer, "done")) == true; }

void add_compute_ms(JsonObject& final_answer) {
  // Removed first, so that a value from upstream never passes for the one calculated here, even
  // when none can be.
  final_answer.stable_erase("compute_ms");
  const auto total = json_unsigned(final_answer.if_contains("total_duration"));
  const auto load = json_unsigned(final_answer.if_contains("load_duration"));
  // The values are unsigned, so a load time above the total would wrap around. A total of
  // 5000000000 and a load of 1200000000 give 3800 ms.
  if (!total || !load || *total < *load) return;
  const std::uint64_t compute_ms = (*total - *load) / nanoseconds_per_ms;
  if (compute_ms <= max_compute_ms) final_answer["compute_ms"] = compute_ms;
}

}  // namespace brisal_connector_core

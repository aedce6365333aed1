// However Ollama's answer is cut up, the site gets the same lines of JSON, of which the last and no
// other ends the stream.
#include "gateway/chat_stream.hpp"

#include <algorithm>
#include <ranges>

#include "fuzz/target.hpp"

namespace brisal_connector_core {
namespace {

struct Relayed {
  RelayOutcome outcome;
  std::string lines;

  bool operator==(const Relayed&) const = default;
};

Relayed relay(std::string_view body, std::size_t chunk_bytes,
              const std::optional<E2eReplyContext>& sealing = {}) {
  ChatStream stream(sealing);
  std::optional<RelayOutcome> outcome;
  for (std::size_t at = 0; !outcome && at < body.size(); at += chunk_bytes) {
    outcome = stream.feed_body_chunk(body.substr(at, chunk_bytes));
  }
  if (!outcome) outcome = stream.finish_body();
  return {*outcome, std::string(stream.output())};
}

std::vector<Json> values_of(std::string_view lines) {
  require(lines.ends_with('\n'));
  lines.remove_suffix(1);
  std::vector<Json> values;
  for (const auto line : std::views::split(lines, '\n')) {
    values.push_back(parse_json(std::string_view(line)).value());
  }
  return values;
}

}  // namespace

void try_input(std::string_view input) {
  const Relayed whole = relay(input, input.size());
  require(relay(input, 1) == whole && relay(input, 13) == whole);

  const auto values = values_of(whole.lines);
  const auto ends_stream = [](const Json& line) {
    return is_final_answer(line) || json_member(line, "error");
  };
  require(std::ranges::find_if(values, ends_stream) == values.end() - 1);
  require(is_final_answer(values.back()) == (whole.outcome == RelayOutcome::Completed));
  const auto error = json_text(json_member(values.back(), "error")).value_or("");
  require(error.find_first_of("/\\") == std::string_view::npos);

  const auto sealed = values_of(relay(input, 13, E2eReplyContext{}).lines);
  require(sealed.size() == values.size());
  for (std::size_t n = 0; n < sealed.size(); ++n) {
    require(json_unsigned(json_member(sealed[n], "seq")) == n);
  }
}

}  // namespace brisal_connector_core

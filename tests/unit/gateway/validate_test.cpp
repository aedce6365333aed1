/*
 * Checks the rules for chat and show request bodies by their verdicts: each case pairs a piece of
 * JSON with the exact German refusal it earns, or with the word accepted. Chat cases go through
 * validate, which appends the piece to a request that passes without it, so a refusal comes from
 * that piece or from the model and limit given. The refusal helper flattens a result to one
 * string, which lets plain tables hold the expectations. Where acceptance is not enough, tests
 * look at the rewritten body and at the values taken out of it.
 */
#include "gateway/validate.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>

namespace brisal_connector_core {
namespace {

using testing::EndsWith;

// The context length is the upper bound for num_ctx in the cases below, and the vision entry is
// what lets images through.
const ModelInfo vision_model{.capabilities = {"vision"}, .context_length = 32768};

/// A valid chat, with members that join its own or replace them.
GatewayResult<ValidatedChat> validate(const std::string& members,
                                      const ModelInfo& model = vision_model,
                                      std::uint64_t max_num_ctx = 0) {
  // The members come last, so a key that is named again overrides the valid value before it. That
  // is how a case swaps out model or messages.
  const auto text = R"({"model":"m","messages":[{"role":"user","content":""}],)" + members + "}";
  return validate_chat_request(parse_request_json(text).value(), model, max_num_ctx);
}

// The parameter is a template in disguise, so the results of chat and show validation both fit.
std::string refusal(const auto& result) { return result ? "accepted" : result.error().message; }

std::string list_of(std::size_t count, std::string_view item) {
  // Items go in as they stand, so texts must bring their own quotes. A count of 3 and the item 7
  // give [7,7,7].
  return fmt::format("[{}]", fmt::join(std::vector(count, item), ","));
}

// The count leaves out the quotes: 3 bytes make a JSON text of five characters.
std::string text_of(std::size_t bytes) { return '"' + std::string(bytes, 'x') + '"'; }

std::string with_images(const std::string& images) {
  return R"("messages":[{"role":"user","content":"","images":)" + images + "}]";
}

// With several offences in one request, the order of the checks decides which is named. In the
// fourth case messages has the wrong type, yet tools is named: unknown fields are judged before
// the values of known ones, and the first of them wins.
TEST(ChatValidation, NamesTheFirstOffence) {
  const std::string_view message = R"({"role":"system","content":""})";
  // Limits are tried on both sides. The schema is measured in compact form: {"a": takes 5 bytes,
  // the text 65529 + 2 and the brace 1, which is 65537 and too large. With 65528 it is 65536 and
  // passes, though the spaces make the request itself longer. A refused field name is quoted
  // without its tab and cut to 40 characters.
  const std::pair<std::string, std::string> cases[] = {
      {R"("model":"\u2003 ")", "Das Feld „model“ fehlt oder ist ungültig."},
      {R"("model":)" + text_of(201), "Das Feld „model“ fehlt oder ist ungültig."},
      {R"("model":)" + text_of(200), "accepted"},
      {R"("messages":7,"tools":[],"raw":true)", "Das Feld „tools“ ist nicht erlaubt."},
      {R"("\t)" + std::string(50, 'k') + R"(":1)",
       "Das Feld „" + std::string(40, 'k') + "“ ist nicht erlaubt."},
      {R"("messages":{})", "„messages“ muss eine Liste sein."},
      {R"("messages":[])", "„messages“ darf nicht leer sein."},
      {R"("messages":)" + list_of(257, message), "Zu viele Nachrichten in „messages“."},
      {R"("messages":)" + list_of(256, message), "accepted"},
      {R"("messages":["hi"])", "Jede Nachricht muss ein Objekt sein."},
      {R"("messages":[{"tool_calls":[]}])", "Das Nachrichtenfeld „tool_calls“ ist nicht erlaubt."},
      {R"("messages":[{"role":"tool","content":""}])", "Die Rolle einer Nachricht ist ungültig."},
      {R"("messages":[{"role":"assistant"}])", "Jede Nachricht braucht einen Text in „content“."},
      {with_images(list_of(17, R"("")")), "„images“ muss eine Liste von Base64-Texten sein."},
      {with_images("[1]"), "„images“ muss eine Liste von Base64-Texten sein."},
      {with_images(list_of(16, R"("")")), "accepted"},
      {R"("format":"JSON")", "„format“ muss „json“ oder ein JSON-Schema-Objekt sein."},
      {R"("format":{"a":)" + text_of(65529) + "}", "Das JSON-Schema in „format“ ist zu groß."},
      {R"("format":{ "a" : )" + text_of(65528) + "}", "accepted"},
      {R"("options":null)", "„options“ muss ein Objekt sein."},
      {R"("options":{"seed":1,"num_gpu":0})", "Die Option „num_gpu“ ist nicht erlaubt."},
      {R"("stream":1)", "„stream“ muss true oder false sein."},
      {R"("think":"max")", "„think“ ist ungültig."},
      {R"("think":"high","format":"json","options":{})", "accepted"},
      {R"("brisal_priority":"urgent")", "„brisal_priority“ muss background oder interactive sein."},
  };
  for (const auto& [members, expected] : cases) {
    EXPECT_EQ(refusal(validate(members)), expected) << members.substr(0, 80);
  }
  // A model without the vision capability refuses the images field even when its list is empty.
  EXPECT_EQ(refusal(validate(with_images("[]"), {})), "Dieses Modell verarbeitet keine Bilder.");
}

TEST(ChatValidation, KeepsEachOptionInItsRange) {
  using Values = std::vector<std::string>;
  // After each name come the values to accept, then those to refuse. Whole-number options go by
  // how a number is written: 1.0 is no seed and 4096.0 no num_ctx, while min_p takes 1.0.
  const std::tuple<const char*, Values, Values> options[] = {
      {"seed", {"-7", "18446744073709551615"}, {"1.0", R"("1")"}},
      {"stop", {"[]", list_of(8, text_of(256))}, {list_of(9, R"("")"), list_of(1, text_of(257))}},
      {"top_p", {"-0.0", "1"}, {"-0.1", "1.01"}},
      {"min_p", {"0", "1.0"}, {"1.01", "null"}},
      {"top_k", {"1", "1000"}, {"0", "1001"}},
      {"num_ctx", {"1", "32768"}, {"4096.0", "32769"}},
      {"temperature", {"0.7", "5"}, {"-1", "5.01"}},
      {"num_predict", {"1", "32768"}, {"-1", "32769"}},
      {"repeat_penalty", {"0", "5"}, {"5.01", "true"}},
  };
  for (const auto& [name, inside, outside] : options) {
    const auto verdict = [&](const std::string& value) {
      // Doubled braces are literal ones for fmt, so top_k and 0 give "options":{"top_k":0}.
      return refusal(validate(fmt::format(R"("options":{{"{}":{}}})", name, value)));
    };
    for (const auto& value : inside) EXPECT_EQ(verdict(value), "accepted") << name << value;
    for (const auto& value : outside) {
      EXPECT_EQ(verdict(value),
                fmt::format("Die Option „{}“ liegt außerhalb des erlaubten Bereichs.", name));
    }
  }
  // The lower of the two limits counts: 8192 holds below the model's 32768, and 65536 does not
  // lift it. A model without a known length and a limit of 0 leave room for 1048576.
  EXPECT_TRUE(validate(R"("options":{"num_ctx":8192})", vision_model, 8192));
  EXPECT_FALSE(validate(R"("options":{"num_ctx":8193})", vision_model, 8192));
  EXPECT_FALSE(validate(R"("options":{"num_ctx":32769})", vision_model, 65536));
  EXPECT_TRUE(validate(R"("options":{"num_ctx":1048576})", {}));
}

TEST(ChatValidation, LetsNoModelStayLoadedForMoreThanHalfAnHour) {
  // Parts of a second are dropped, so 250ms becomes 0 and 3.9 becomes 3. Negative values and those
  // above 1800 end up as 1800 seconds.
  const std::pair<std::string, int> readable[] = {
      {R"("5m")", 300},   {R"(" 10s ")", 10}, {R"("250ms")", 0}, {R"("+5")", 5},
      {R"(".25h")", 900}, {"3.9", 3},         {"-1", 1800},      {R"("-1")", 1800},
      {R"("2h")", 1800},  {"1e300", 1800},
  };
  for (const auto& [value, seconds] : readable) {
    EXPECT_THAT(write_json(validate(R"("keep_alive":)" + value).value().body),
                EndsWith(fmt::format(R"("keep_alive":{}}})", seconds)));
  }
  // As text, a fraction needs a unit: ".25h" is read above, but "1.5" is refused.
  for (const std::string value : {R"("1h30m")", R"("5 m")", R"("1.5")", R"("1H")", R"("1e3s")",
                                  R"("+-5")", R"("s")", R"("")", "null"}) {
    EXPECT_EQ(refusal(validate(R"("keep_alive":)" + value)), "„keep_alive“ ist ungültig.") << value;
  }
}

TEST(ChatValidation, PassesOnAllButThePriorityInItsOrder) {
  const auto chat = validate(
      R"("model":" m ","brisal_priority":"background","think":true,"options":{"top_p":0.7})");
  // The overridden model keeps its first place and its spaces, and brisal_priority is gone from
  // the body because it is handed over in priority instead.
  EXPECT_EQ(write_json(chat.value().body),
            R"({"model":" m ","messages":[{"role":"user","content":""}],)"
            R"("think":true,"options":{"top_p":0.7}})");
  EXPECT_EQ(chat->priority, ChatPriority::Background);
  // The request did not mention stream, so this is the default.
  EXPECT_TRUE(chat->stream);
}

TEST(ShowValidation, TakesANameAndNothingElse) {
  // A verbose of false passes, while true is refused, and that before the missing model is
  // noticed.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"verbose":false,"model":"m"})", "accepted"},
      {R"({"verbose":true})", "Das Feld „verbose“ ist nicht erlaubt."},
      {"{}", "Das Feld „model“ fehlt oder ist ungültig."},
      {"[]", "Der Anfragekörper muss ein JSON-Objekt sein."},
      {"", "Der Anfragekörper ist kein gültiges JSON."},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(refusal(parse_show_request(text)), expected);
}

}  // namespace
}  // namespace brisal_connector_core

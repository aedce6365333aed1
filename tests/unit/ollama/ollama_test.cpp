/*
 * Checks how Ollama's answers become model summaries, normalized names and typed errors. The first
 * tests call the pure functions directly; the fixture's tests queue replies on a scripted server,
 * run one client call on the event loop and look at the result. Replies are used up in the order
 * they were queued, so a call that sends several requests needs its replies lined up in the order
 * of those requests.
 */
#include <gmock/gmock.h>

#include "base/event_loop.hpp"
#include "ollama/client.hpp"
#include "support/scripted_server.hpp"

namespace brisal_connector_core {
namespace {

using testing::ElementsAre;
using testing::Field;
using enum OllamaError::Kind;

// The listing always offers llama, 7B and Q4, so a test sees from the result whether the details
// came from the listing or from `shown`.
ModelInfo summary(std::string_view shown) {
  const TagModel listed{.name = "m", .size = 7, .details = {"llama", "7B", "Q4"}};
  return build_model_info(listed, decode_json<ShowResponse>(shown).value());
}

// A shown family decides the source. Without one, the shown "8B" is ignored in favour of the
// listed "7B"; with one, the size stays empty although the listing has it. The control character
// goes before the cut to 80 characters.
TEST(ModelSummary, TakesAllDetailsFromOneSourceAndCleansThem) {
  EXPECT_EQ(summary(R"({"details":{"parameter_size":"8B"}})"),
            (ModelInfo{"m", "llama", "7B", "Q4", {}, 7, 0}));
  EXPECT_EQ(summary(R"({"details":{"family":"\u0007)" + std::string(100, 'f') + R"("}})"),
            (ModelInfo{"m", std::string(80, 'f'), "", "", {}, 7, 0}));
  // Redacted before the cut, which could leave a token too short for the report's redaction.
  const std::string family(69, 'f');
  // 69 letters and " [REDACTED]" make exactly 80. Cutting first would have kept "Bearer abc",
  // three characters of the token.
  EXPECT_EQ(summary(R"({"details":{"family":")" + family + R"( Bearer abcdefghijk"}})").family,
            family + " [REDACTED]");
  // Names are lowercased, then repeated and unknown ones dropped. " vision" is not trimmed, so it
  // counts as unknown, and the result does not keep the order of the input.
  EXPECT_THAT(
      summary(R"({"capabilities":["tools","COMPLETION","TOOLS","fly",""," vision"]})").capabilities,
      ElementsAre("completion", "tools"));
}

TEST(ModelSummary, BelievesOnlyTheFirstContextLength) {
  const std::pair<std::string, std::uint64_t> cases[] = {
      {R"("context_length":1,"z.context_length":8192,"a.context_length":2)", 8192},
      {R"("a.context_length":2000000)", 1'048'576},
      {R"("a.context_length":8192.0,"b.context_length":2)", 0},
      {R"("a.context_length":-1)", 0},
  };
  // The first member with a prefix before ".context_length" decides, in document order: "z." wins
  // over "a.", and the bare name is passed over. A value above 1048576 is capped. A first value of
  // 8192.0 or -1 gives 0, with no second try at the next member.
  for (const auto& [members, length] : cases) {
    EXPECT_EQ(summary(R"({"model_info":{)" + members + "}}").context_length, length) << members;
  }
}

// A colon marks a tag only after the last slash, so the port in "host:5000/m" does not count as
// one. Surrounding space goes, even a no-break space, but the case stays.
TEST(ModelName, GetsTheTagThatOllamaAssumes) {
  const std::pair<const char*, const char*> cases[] = {
      {"Llama3", "Llama3:latest"},          {"\u00a0llama3:8b ", "llama3:8b"},
      {"library/m", "library/m:latest"},    {"host:5000/m", "host:5000/m:latest"},
      {"host:5000/m:q4", "host:5000/m:q4"},
  };
  for (const auto& [name, normal] : cases) EXPECT_EQ(normalize_model_name(name), normal);
}

class Ollama : public testing::Test {
 protected:
  /// A success whose body never comes to its end.
  static HttpReply broken_off() {
    // The co_return is never reached, but it makes the lambda a coroutine, so that Cancelled is
    // thrown inside the task and not by the call that creates it.
    return {.stream = [](ReplyStream&) -> Task<> {
      throw Cancelled();
      co_return;
    }};
  }

  EventLoop loop;
  ScriptedServer server;
  // The surplus slashes must not reach the request, whose path is expected to be "/api/version".
  OllamaClient client{server.origin() + "//"};
};

TEST_F(Ollama, TellsItsFailuresApart) {
  server.reply(200, R"({"version":" 0.12.3","build":1})");
  EXPECT_EQ(loop.run(client.version()), " 0.12.3");
  EXPECT_EQ(server.requests().at(0).path, "/api/version");

  server.reply(200, "{}");
  EXPECT_EQ(loop.run(client.version()).error(), (OllamaError{InvalidResponse, 200}));
  server.reply({301, {{"Location", "/elsewhere"}}});
  EXPECT_EQ(loop.run(client.version()).error(), (OllamaError{Status, 301}));
  // The status had arrived before the body broke off, so the error carries 200; a server that
  // cannot be reached at all gives 0.
  server.reply(broken_off());
  EXPECT_EQ(loop.run(client.version()).error(), (OllamaError{Unavailable, 200}));
  server.reply(404, "");
  EXPECT_EQ(loop.run(client.show("m")).error().kind, ModelNotFound);
  server.reply(201, "{}");
  EXPECT_EQ(loop.run(client.show("m")).error(), (OllamaError{Status, 201}));

  // The temporary server is gone at the end of this statement, which leaves an origin where nobody
  // answers.
  const OllamaClient stopped(ScriptedServer().origin());
  EXPECT_EQ(loop.run(stopped.version()).error(), (OllamaError{Unavailable, 0}));
}

TEST_F(Ollama, UsesNoPartOfAFaultyList) {
  for (const char* entry : {"{}", R"({"name":"b","size":1.5})", R"({"name":"b","details":null})",
                            R"({"name":"b","name":"c"})"}) {
    server.reply(200, R"({"models":[{"name":"a"},)" + std::string(entry) + "]}");
    EXPECT_EQ(loop.run(client.list_models()).error().kind, InvalidResponse) << entry;
  }
  server.reply(200, "{}");
  EXPECT_TRUE(loop.run(client.list_models()).value().empty());
  // The same empty object is an empty list to list_models, but an error to running_models.
  server.reply(200, "{}");
  EXPECT_FALSE(loop.run(client.running_models()));
}

TEST_F(Ollama, ListsAModelWithoutDetailsButGivesUpWhenOllamaGoesAway) {
  const std::string tags = R"({"models":[{"name":"Ä"},{"name":"B"},{"name":"ä"},{"name":"a"}]})";
  // After the tags come the answers for the single models, in tag order: Ä is not found, B has its
  // capabilities, and the number in ä's list makes that answer unreadable. Each failure costs only
  // the details. The result is sorted without regard to ASCII case, hence "a" before "B".
  server.reply(200, tags);
  server.reply(404, "");
  server.reply(200, R"({"capabilities":["vision"]})");
  server.reply(200, R"({"capabilities":[1]})");
  const auto named = [](const char* name) { return Field(&ModelInfo::name, name); };
  EXPECT_THAT(loop.run(client.describe_models()).value(),
              ElementsAre(named("a"), ModelInfo{.name = "B", .capabilities = {"vision"}},
                          named("Ä"), named("ä")));
  EXPECT_EQ(server.requests().at(1).body, R"({"model":"Ä"})");

  server.reply(200, tags);
  server.reply(broken_off());
  EXPECT_EQ(loop.run(client.describe_models()).error().kind, Unavailable);
}

TEST_F(Ollama, DescribesAtMostFiveHundredModels) {
  server.reply(200, encode_json(TagsResponse{std::vector(501, TagModel{.name = "m"})}));
  EXPECT_EQ(loop.run(client.describe_models()).value().size(), 500U);
}

}  // namespace
}  // namespace brisal_connector_core

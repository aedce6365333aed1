/*
 * Pins the exact text behind the keys and the stored journal, and the limits that a specification,
 * a job and a whole snapshot must keep. The refusal tests mostly take a value that is accepted,
 * change one thing and expect an error, so a failure points at one rule. Text goes through
 * parse_snapshot and serialize_snapshot, while records built in memory go straight to
 * validate_snapshot. Everything happens in memory, without a journal directory.
 */
#include <gmock/gmock.h>

#include "base/crypto.hpp"
#include "sample_records.hpp"

namespace brisal_connector_core {
namespace {

using enum JobState;

std::string repeated(std::string_view text, std::size_t times) {
  std::string all;
  while (times-- > 0) all += text;
  return all;
}

// Changes the first occurrence only. If the old text does not occur, find gives npos and replace
// throws std::out_of_range, so a mistyped fragment fails the test instead of leaving the text as
// it was.
std::string replaced(std::string text, std::string_view old, std::string_view fresh) {
  return text.replace(text.find(old), old.size(), fresh);
}

TEST(JournalRecords, KeysAreDigestsOfExactlyThisText) {
  // Field order and the absence of blanks are part of the key: another way of writing the same
  // binding would give another digest, and entries filed under the old one would no longer be
  // found.
  const std::string binding =
      R"({"connector":"connector","site":"site","product":"shop","grant":"grant",)"
      R"("grant_revision":1})";
  EXPECT_EQ(binding_key(sample_binding), sha256_hex(binding));
  EXPECT_EQ(job_identity_key(sample_binding, "k"), sha256_hex("[" + binding + R"(,"k"])"));
}

TEST(JournalRecords, ASpecificationKeepsToTheLimitsOfEveryRecipe) {
  // The limits count characters, not bytes: 32,000 times "é" passes although it takes 64,000 bytes
  // in UTF-8. Outer blanks count too, as 1 + 31,999 + 1 = 32,001 is refused. Edges run from 64 to
  // 2048 in steps of 16, so 80 passes while 48, 1000 and 2064 do not.
  const std::vector<std::pair<TextToImageSpec, bool>> cases{
      {{repeated("é", 32'000), repeated("é", 4000), 2048, 64, 2'147'483'647, 50}, true},
      {{"a", "", 80, 2048, 0, 1}, true},
      {{" " + repeated("a", 31'999) + " ", "", 64, 64, 0, 1}, false},
      {{" \t\n\u00a0\u3000", "", 64, 64, 0, 1}, false},
      {{"a", repeated("b", 4001), 64, 64, 0, 1}, false},
      {{std::string("a\0", 2), "", 64, 64, 0, 1}, false},
      {{"a", std::string(1, '\0'), 64, 64, 0, 1}, false},
      {{"a", "", 48, 64, 0, 1}, false},
      {{"a", "", 64, 2064, 0, 1}, false},
      {{"a", "", 1000, 64, 0, 1}, false},
      {{"a", "", 64, 64, 2'147'483'648, 1}, false},
      {{"a", "", 64, 64, 0, 0}, false},
      {{"a", "", 64, 64, 0, 51}, false},
  };
  for (const auto& [spec, valid] : cases) {
    EXPECT_EQ(validate_image_spec(spec).has_value(), valid) << encode_json(spec).substr(0, 120);
  }
}

TEST(JournalDocument, KeepsItsFormOnDisk) {
  const std::string text =
      R"({"schema":3,"tombstones":{"t":5},"jobs":{"j":{"id":"j","revision":18446744073709551615,)"
      R"("binding":{"connector":"c","site":"s","product":"p","grant":"g","grant_revision":1},)"
      R"("key":"k","spec":{"prompt":"é/\"\n\u001f","negative_prompt":"","width":64,"height":80,)"
      R"("seed":1,"steps":2},"workflow":"w","state":"cancel_requested","expires_at":9,)"
      R"("endpoint":null,"prompt_id":null,"outputs":[],"cancel_dispatched":false,)"
      R"("execution_ended":false}},"grants":{}})";
  EXPECT_EQ(serialize_snapshot(parse_snapshot(text).value()), text);

  const auto changed = [&](std::string_view old, std::string_view fresh) {
    return parse_snapshot(replaced(text, old, fresh));
  };
  // Absent fields are read as their defaults here: endpoint and prompt_id as null, and below both
  // flags as false and the grants as empty.
  EXPECT_EQ(changed(R"("endpoint":null,"prompt_id":null,)", ""), parse_snapshot(text));
  EXPECT_EQ(changed(R"(,"cancel_dispatched":false,"execution_ended":false}},"grants":{})", "}}"),
            parse_snapshot(text));
  // Each edit leaves a single deviation, such as a repeated or unknown field, a number written as
  // 9.0, or a width of 4294967296, one more than 32 bits can hold.
  for (const auto& [old, fresh] : {std::pair{R"("schema":3,)", ""},
                                   {R"("key":"k",)", R"("key":"k","key":"k",)"},
                                   {R"("key":"k",)", R"("key":"k","more":1,)"},
                                   {R"("outputs":[],)", ""},
                                   {"cancel_requested", "Queued"},
                                   {R"("width":64)", R"("width":4294967296)"},
                                   {R"("expires_at":9)", R"("expires_at":9.0)"},
                                   {R"("grants":{}})", R"("grants":{}}x)"}}) {
    EXPECT_EQ(code_of(changed(old, fresh)), "image_journal_invalid") << old << " to " << fresh;
  }
}

TEST(JournalDocument, HoldsNoJobThatContradictsItself) {
  // Some flaws break a field on its own, others only its agreement with the state. A Ready job
  // needs outputs, for example, but the same outputs contradict Failed. The compute time of
  // 86,400,001 ms is one millisecond more than a day.
  const std::vector<std::pair<JobState, void (*)(Job&)>> flaws{
      {Queued, [](Job& job) { job.id = "ABCDEF01-0000-4000-8000-000000000000"; }},
      {Queued, [](Job& job) { job.key = std::string(81, 'k'); }},
      {Queued, [](Job& job) { job.binding.site = "a.b"; }},
      {Queued, [](Job& job) { job.binding.grant_revision = 0; }},
      {Queued, [](Job& job) { job.workflow = std::string(64, 'A'); }},
      {Queued, [](Job& job) { job.spec.steps = 0; }},
      {Submitting, [](Job& job) { job.endpoint.reset(); }},
      {Failed, [](Job& job) { job.endpoint.reset(); }},
      {Pending, [](Job& job) { job.prompt_id.reset(); }},
      {Pending, [](Job& job) { job.prompt_id = "../queue"; }},
      {CancelRequested, [](Job& job) { job.execution_ended = true; }},
      {Running, [](Job& job) { job.compute_ms = 1; }},
      {Failed, [](Job& job) { job.compute_ms = 86'400'001; }},
      {Ready, [](Job& job) { job.outputs.clear(); }},
      {Ready, [](Job& job) { job.state = Failed; }},
      {Ready, [](Job& job) { job.outputs = sample_job(Ready).outputs; }},
      {Ready, [](Job& job) { job.outputs = {{"brisal-" + job.id + "_.png"}}; }},
      {Ready, [](Job& job) { job.outputs = {{"brisal-" + job.id + "_1&x=_.png"}}; }},
  };
  for (const auto& [state, spoil] : flaws) {
    Job job = sample_job(state);
    // The sample has to be valid before it is spoilt, or the refusal below could have another
    // cause.
    ASSERT_TRUE(validate_snapshot(snapshot_of({job})));
    spoil(job);
    EXPECT_FALSE(validate_snapshot(snapshot_of({job}))) << encode_json(job);
  }
}

TEST(JournalDocument, IsValidUpToItsLimitsAndUnderTheRightNames) {
  Snapshot full;
  // Fills the snapshot to exactly 4096 tombstones, 256 jobs and 64 grants. Counting starts at 1
  // because n is also the tombstone's time, and 0 is refused as one. As the grant's revision, n
  // gives each binding a key of its own; merge would silently leave out an entry whose key is
  // already there.
  for (std::uint64_t n = 1; n <= 4096; ++n) {
    full.tombstones[sha256_hex(std::to_string(n))] = n;
    if (n <= 256) full.jobs.merge(snapshot_of({sample_job(Queued)}).jobs);
    if (n <= 64) full.grants.merge(snapshot_of({}, {sample_grant({"c", "s", "p", "g", n})}).grants);
  }
  ASSERT_TRUE(validate_snapshot(full));

  // The "one more" entries exceed a limit by one. The misfiled ones change a record but not the
  // map key it is stored under, and "one key twice" gives two different jobs the same key.
  const std::map<std::string_view, void (*)(Snapshot&)> flaws{
      {"schema 0", [](Snapshot& s) { s = {.schema = 0}; }},
      {"schema 4", [](Snapshot& s) { s.schema = 4; }},
      {"grants in schema 1", [](Snapshot& s) { s.schema = 1; }},
      {"one more tombstone", [](Snapshot& s) { s.tombstones[sample_digest] = 1; }},
      {"one more job", [](Snapshot& s) { s.jobs.merge(snapshot_of({sample_job(Queued)}).jobs); }},
      {"one more grant",
       [](Snapshot& s) { s.grants[binding_key(sample_binding)] = sample_grant(); }},
      {"tombstone without a time", [](Snapshot& s) { s.tombstones.begin()->second = 0; }},
      {"tombstone without a digest", [](Snapshot& s) { s.tombstones = {{"short", 1}}; }},
      {"misfiled job", [](Snapshot& s) { s.jobs.begin()->second.id = new_uuid(); }},
      {"misfiled grant", [](Snapshot& s) { s.grants.begin()->second = sample_grant(); }},
      {"grant without an end", [](Snapshot& s) { s.grants.begin()->second.expires_at = 0; }},
      {"one key twice",
       [](Snapshot& s) { s.jobs.begin()->second.key = s.jobs.rbegin()->second.key; }},
  };
  for (const auto& [flaw, spoil] : flaws) {
    // Each flaw gets a fresh copy, so none of them adds to another.
    Snapshot spoilt = full;
    spoil(spoilt);
    EXPECT_EQ(code_of(validate_snapshot(spoilt)), "image_journal_invalid") << flaw;
  }
}

}  // namespace
}  // namespace brisal_connector_core

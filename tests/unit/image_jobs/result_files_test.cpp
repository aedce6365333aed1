/*
 * Stores a finished job's picture with a manifest, reads it back in pieces of 65,536 bytes and
 * removes it again, mostly after changing something in between. The manifest ties the files to the
 * job and the workflow, and a mismatch there is a conflict, while damaged files are invalid. What
 * has been verified is remembered in the shared VerifiedPictures, so later pieces need no whole
 * verification. Many tests therefore serve a piece first and change something afterwards, to show
 * that this memory hides no change.
 */
#include "image_jobs/results/result_files.hpp"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <tuple>
#include <vector>

#include "base/crypto.hpp"
#include "base/encoding.hpp"
#include "sample_records.hpp"
#include "support/file_times.hpp"
#include "support/links.hpp"
#include "support/temp_folder.hpp"

namespace brisal_connector_core {
namespace {

namespace fs = std::filesystem;
constexpr std::string_view invalid = "image_journal_invalid";

class ResultFiles : public testing::Test {
 protected:
  ResultFiles() {
    fs::create_directory(folder / "results");
    // A results folder that is itself a link is refused, so the path is resolved before use.
    results = canonical_path(folder / "results").value();
    job.compute_ms = 1500;
  }

  ImageResult<ResultManifest> store() {
    return store_result(results, job, sample_workflow, picture, verified);
  }
  auto load() { return load_verified_result(results, job, sample_workflow, verified); }
  ImageResult<ResultChunk> chunk(std::string_view revision, std::uint64_t offset) {
    return read_result_chunk(results, job, sample_workflow, revision, offset, verified);
  }
  ImageResult<> remove(std::string_view job_id) {
    return remove_result_dir(results, job_id, verified);
  }

  /// Changes the stored picture, in its place or by another file, so that it looks as before.
  void rewrite_picture(std::string_view content) {
    // Keeping the time, with content of equal length, leaves the file's size and time as they
    // were; only its bytes tell the change.
    const FileTime modified = file_info(dir / "output.png").value().modified;
    put_file(dir / "output.png", content);
    set_modified_time(dir / "output.png", modified);
  }
  void replace_picture(std::string_view content) {
    const Path other = folder / "other.png";
    put_file(other, content);
    // The time is copied before the rename, while the old picture is still there. Afterwards only
    // the identity of the file gives the exchange away, if the length is the same.
    set_modified_time(other, file_info(dir / "output.png").value().modified);
    fs::rename(other, dir / "output.png");
  }

  TempFolder folder;
  Path results;
  VerifiedPictures verified;
  Job job = sample_job(JobState::Ready);
  // Uses the job's id, so job has to be declared before it.
  Path dir = folder / "results" / job.id;
  // One byte more than a piece holds, which makes the last piece the single byte 0xff.
  std::string picture = std::string(65'536, 'p') + "\xff";
};

TEST_F(ResultFiles, AreTiedToTheirJobByDigestsOfExactlyThisText) {
  const auto manifest_with = [&](const std::string& revision, const std::string& ending) {
    return R"({"job_id":")" + job.id + R"(","revision":")" + revision +
           R"(","mime":"image/png","bytes":65537,"width":64,"height":64,"sha256":")" +
           sha256_hex(picture) + R"(","chunk_bytes":65536,"expires_at":1800003600,)" +
           R"("workflow_revision":")" + job.workflow + R"(","model":"model","seed":7)" + ending;
  };
  const std::string source = "[" + encode_json(job.binding) + ",\"" + job.id + "\"," +
                             encode_json(job.spec) + ",\"" + job.workflow + "\",\"" +
                             *job.endpoint + "\",\"" + *job.prompt_id + R"(",[{"filename":")" +
                             job.outputs[0].filename + R"("}],1800003600])";
  // Nothing stored yet is an empty answer, not an error.
  EXPECT_EQ(load().value(), std::nullopt);
  const ResultManifest manifest = store().value();
  // The revision is the digest of the manifest with an empty revision and without compute_ms. It
  // could not contain itself, so it is worked out first and then put in.
  EXPECT_EQ(file_content(dir / "manifest.json"),
            R"({"source":")" + sha256_hex(source) + R"(","manifest":)" +
                manifest_with(sha256_hex(manifest_with("", "}")), R"(,"compute_ms":1500}})"));
  EXPECT_EQ(load(), manifest);

  // Also where its pieces have just been served.
  const Job stored = job;
  // The plus signs turn both lambdas into plain function pointers, giving the list a single type.
  for (const auto change : {+[](Job& other) { other.spec.prompt = "another"; },
                            +[](Job& other) { other.compute_ms.reset(); }}) {
    // Serving a piece first makes the picture known as verified; the changed job must be noticed
    // all the same.
    ASSERT_TRUE(chunk(manifest.revision, 0));
    change(job);
    EXPECT_EQ(code_of(chunk(manifest.revision, 0)), "image_job_conflict");
    EXPECT_EQ(code_of(load()), "image_job_conflict");
    job = stored;
  }
  ImageWorkflow next = sample_workflow;
  next.revision = sample_digest;
  ASSERT_TRUE(chunk(manifest.revision, 0));
  EXPECT_EQ(code_of(read_result_chunk(results, stored, next, manifest.revision, 0, verified)),
            "image_job_conflict");
  EXPECT_EQ(code_of(load_verified_result(results, stored, next, verified)), "image_job_conflict");
}

TEST_F(ResultFiles, AreServedInAlignedPieces) {
  // Before anything is stored, asking for a piece is a matter of the job's state, not of a wrong
  // revision.
  EXPECT_EQ(code_of(chunk(sample_digest, 0)), "image_job_state_invalid");
  const std::string revision = store().value().revision;
  EXPECT_EQ(chunk(revision, 0).value().next_offset, 65'536);
  const ResultChunk last = chunk(revision, 65'536).value();
  EXPECT_EQ(last.next_offset, 65'537);
  // The byte 0xff splits into the six-bit values 63 and 48, which Base64 writes as "/w", padded to
  // four characters.
  EXPECT_EQ(last.data, "/w==");
  EXPECT_EQ(last.sha256, sha256_hex(std::string_view("\xff")));

  // The first three are not multiples of 65,536. The fourth is, but lies beyond the end. The last
  // is the largest multiple in 64 bits, where adding the length of a piece wraps round to 0.
  for (const std::uint64_t offset : {1ULL, 65'535ULL, 65'537ULL, 131'072ULL, ~0ULL << 16}) {
    EXPECT_EQ(code_of(chunk(revision, offset)), "image_input_invalid") << offset;
  }
  // A revision that is no whole digest is wrong input; a well-formed one of another result is a
  // conflict.
  EXPECT_EQ(code_of(chunk(revision.substr(1), 0)), "image_input_invalid");
  EXPECT_EQ(code_of(chunk(sample_digest, 0)), "image_job_conflict");
}

TEST_F(ResultFiles, ArePiecedTogetherFromWhatWasVerified) {
  picture.clear();
  // Gives 131,172 bytes, so two full pieces and one of 100. As 251 does not divide 65,536, the
  // second piece starts with 25 instead of 0, and pieces in the wrong order would show.
  for (int n = 0; n < 2 * 65'536 + 100; ++n) picture += static_cast<char>(n % 251);
  const std::string revision = store().value().revision;
  // As they were stored, and as a connector that starts again verifies them on the disk.
  for (const bool again : {false, true}) {
    // Forgets what was verified while storing, so the first piece has to be verified from the
    // disk.
    if (again) verified = {};
    std::string pieced;
    for (std::uint64_t offset = 0; offset < picture.size();) {
      const ResultChunk piece = chunk(revision, offset).value();
      const SecretText bytes = from_base64(piece.data, Base64::StandardPadded).value();
      EXPECT_EQ(piece.sha256, sha256_hex(bytes.view()));
      pieced += bytes.view();
      offset = piece.next_offset;
    }
    EXPECT_EQ(pieced, picture) << again;
  }
}

TEST_F(ResultFiles, AreVerifiedWholeForEachManifestAndOnceForThePiecesAfterIt) {
  const std::string revision = store().value().revision;
  const std::string changed = picture.substr(0, 65'536) + "\xfe";
  // As a connector that starts again hands out the manifest and then the pieces.
  verified = {};
  ASSERT_TRUE(load());
  // The pointer leads into verified and is used only before the next load, which may change or
  // drop the entry.
  const VerifiedPicture* known = verified.find(job.id);
  ASSERT_NE(known, nullptr);
  EXPECT_EQ(known->pieces, (std::vector{sha256(std::string_view(picture).substr(0, 65'536)),
                                        sha256(std::string_view(picture).substr(65'536))}));
  EXPECT_EQ(chunk(revision, 65'536).value().data, "/w==");

  // What it knows of the pieces spares no manifest a whole verification.
  rewrite_picture(changed);
  // The same size and time do not help here: a load reads the picture whole, and its failure also
  // drops what was known, as the next line shows.
  EXPECT_EQ(code_of(load()), invalid);
  EXPECT_EQ(verified.find(job.id), nullptr);
  EXPECT_EQ(code_of(chunk(revision, 0)), invalid);
  put_file(dir / "output.png", picture);
  EXPECT_TRUE(load());
  EXPECT_TRUE(chunk(revision, 0));
}

TEST_F(ResultFiles, AreServedOnlyAsTheyWereVerified) {
  const std::string revision = store().value().revision;
  const Job stored = job;
  const std::string changed = picture.substr(0, 65'536) + "\xfe";
  // After the last piece changes, the first is still served while nothing else differs.
  const std::vector<std::tuple<std::string_view, std::function<void()>, std::string_view>> cases{
      {"in its place", [&] { rewrite_picture(changed); }, "ok"},
      {"for another job revision",
       [&] {
         rewrite_picture(changed);
         ++job.revision;
       },
       invalid},
      {"by another file", [&] { replace_picture(changed); }, invalid},
      {"by growing", [&] { rewrite_picture(picture + "x"); }, invalid},
      {"by shrinking", [&] { rewrite_picture(picture.substr(0, 65'536)); }, invalid},
  };
  for (const auto& [how, change, first_piece] : cases) {
    SCOPED_TRACE(how);
    // Makes the picture known as verified before each change.
    ASSERT_TRUE(chunk(revision, 65'536));
    change();
    EXPECT_EQ(code_of(chunk(revision, 0)), first_piece);
    // The last piece is compared with its own digest, so it is refused even where the first was
    // still served.
    EXPECT_EQ(code_of(chunk(revision, 65'536)), invalid);
    // Once a piece is refused, the picture is verified whole again.
    EXPECT_EQ(code_of(chunk(revision, 0)), invalid);
    put_file(dir / "output.png", picture);
    job = stored;
  }
}

TEST_F(ResultFiles, AreNotServedOnceDamaged) {
  const std::string revision = store().value().revision;
  const std::string manifest = file_content(dir / "manifest.json");
  // The last entry adds only blanks, which JSON itself would allow, and is refused all the same.
  for (const auto& [name, content] : {std::pair{"output.png", picture + "x"},
                                      {"output.png", picture.substr(0, 65'536) + "x"},
                                      {"manifest.json", manifest + "x"},
                                      {"manifest.json", manifest + std::string(4096, ' ')}}) {
    const std::string sound = file_content(dir / name);
    ASSERT_TRUE(chunk(revision, 0));
    put_file(dir / name, content);
    EXPECT_EQ(code_of(chunk(revision, 65'536)), invalid) << name;
    put_file(dir / name, sound);
  }
  EXPECT_TRUE(chunk(revision, 0));
}

TEST_F(ResultFiles, AreStoredOnceAndWithinTheBudget) {
  const Path staged = folder / "results" / ".tmp-image-abc123";
  // What a picture may find in use already: 256 MiB less its own size and 4096 bytes, that is
  // 268,365,823 bytes.
  const std::uint64_t room = (256 << 20) - picture.size() - 4096;
  for (int n = 0; n <= 16; ++n) {
    put_file(staged / std::to_string(n), "");
    // Sixteen files of 16,772,863 bytes and one of 16 come to one byte more than the room. Cutting
    // the small one to 15 below fits exactly, so unfinished folders count towards the budget too.
    fs::resize_file(staged / std::to_string(n), n == 0 ? room % 16 + 1 : room / 16);
  }
  EXPECT_EQ(code_of(store()), invalid);
  fs::resize_file(staged / "0", room % 16);
  EXPECT_EQ(code_of(store()), "ok");

  fs::remove_all(staged);
  EXPECT_EQ(code_of(store()), "image_job_conflict");
  // Only the job's folder is left, so the refused attempt cleaned up after itself.
  EXPECT_EQ(std::ranges::distance(fs::directory_iterator(folder / "results")), 1);
}

TEST_F(ResultFiles, AreRemovedOnlyWhereNothingElseLies) {
  // Removing what does not exist succeeds, so a removal can be repeated.
  EXPECT_TRUE(remove(job.id));
  EXPECT_EQ(code_of(remove("..")), invalid);
  ASSERT_TRUE(store());
  // Under an unknown name the file blocks the removal, which then deletes nothing, not even the
  // picture beside it.
  fs::rename(dir / "manifest.json", dir / "notes.txt");
  EXPECT_EQ(code_of(remove(job.id)), invalid);
  EXPECT_TRUE(fs::exists(dir / "output.png"));

  put_file(folder / "results" / ".tmp-image-abc123" / "output.png", "half");
  EXPECT_TRUE(remove_staging_dirs(results));
  fs::remove(dir / "notes.txt");
  EXPECT_TRUE(remove(job.id));
  EXPECT_TRUE(fs::is_empty(folder / "results"));
}

TEST_F(ResultFiles, AreNeitherReadNorRemovedThroughALink) {
  ASSERT_TRUE(store());
  const Path outside = folder / "outside";
  // Tries a link at each level: the picture, the job's folder and the results folder.
  for (const Path& linked : {dir / "output.png", dir, folder / "results"}) {
    fs::rename(linked, outside);
    MAKE_LINK_OR_SKIP(outside, linked);
    SCOPED_TRACE(path_for_display(linked));
    EXPECT_EQ(code_of(load()), invalid);
    EXPECT_EQ(code_of(store()), invalid);
    EXPECT_EQ(code_of(remove(job.id)), invalid);
    EXPECT_TRUE(fs::exists(dir / "manifest.json"));
    EXPECT_EQ(file_content(dir / "output.png"), picture);
    // Takes away only the link; the real entry then returns to its place for the next round.
    fs::remove(linked);
    fs::rename(outside, linked);
  }

  fs::rename(dir, outside);
  // The name is that of an unfinished folder, which would normally be deleted, but it leads to a
  // stored result that has to survive.
  MAKE_LINK_OR_SKIP(outside, folder / "results" / ".tmp-image-abc123");
  EXPECT_EQ(code_of(remove_staging_dirs(results)), invalid);
  EXPECT_EQ(file_content(outside / "output.png"), picture);
}

}  // namespace
}  // namespace brisal_connector_core

/*
 * Checks the two stages of accepting a weight file: its safetensors header, judged from text and a
 * data length alone, and the fingerprint of a file on disk. The header tests start from a layout
 * that passes for its role and change one thing at a time. The fingerprint tests write such
 * layouts to a temporary folder, then alter the record or the file to see that the difference is
 * noticed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "base/crypto.hpp"
#include "image_jobs/weights/fingerprint.hpp"
#include "image_jobs/weights/safetensors.hpp"
#include "support/temp_folder.hpp"
#include "support/weight_files.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageWeightRole;

constexpr std::string_view endpoint = "http://127.0.0.1:8188";

// No file is needed: the header is written as JSON, and the layout says how many bytes of data
// would follow it.
bool passes(const WeightLayout& layout, ImageWeightRole role = Vae) {
  return check_safetensors_header(write_json(layout.header), layout.data_length, role).has_value();
}

TEST(SafetensorsHeader, PassesOnlyForTheRoleThatItWasMadeFor) {
  for (const auto made_for : {Checkpoint, Diffusion, TextEncoder, Vae}) {
    // `Other` is asked for but never made, so no header may pass for it.
    for (const auto role : {Checkpoint, Diffusion, TextEncoder, Vae, Other}) {
      EXPECT_EQ(passes(weight_layout(enum_name(made_for)), role), role == made_for);
    }
  }
  WeightLayout other_family;
  // The second number is the channels that the decoder takes in: with 4 of them it is not accepted
  // as a VAE here.
  other_family.add("decoder.conv_in.weight", {512, 4, 3, 3});
  other_family.add("decoder.conv_out.weight", {3, 128, 3, 3});
  EXPECT_FALSE(passes(other_family));
}

TEST(SafetensorsHeader, EveryTensorMustFillItsOwnShareOfTheData) {
  // Each case is listed first, and lies behind the 77184 bytes of the two tensors of a VAE.
  const struct {
    // The JSON for a tensor named "x". An empty shape is a single value, so an F32 fills the 4
    // bytes from 77184 to 77188.
    std::string entry;
    // How much data follows the VAE's own. With offsets up to 77188, 5 leaves a byte that no
    // tensor owns and 3 ends too early; offsets from 77185 leave a gap, and from 77183 overlap the
    // VAE.
    std::uint64_t added_bytes;
    // Eight dimensions pass and nine do not. The huge shape is 2^62 + 1: times 4 bytes it wraps
    // round to 4 in 64 bits and would seem to fit, so the product has to be checked for overflow.
    bool valid;
  } cases[] = {
      {R"({"dtype":"F32","shape":[],"data_offsets":[77184,77188]})", 4, true},
      {R"({"dtype":"BF16","shape":[1,1,1,1,1,1,1,2],"data_offsets":[77184,77188]})", 4, true},
      {R"({"dtype":"BF16","shape":[1,1,1,1,1,1,1,1,2],"data_offsets":[77184,77188]})", 4, false},
      {R"({"dtype":"f32","shape":[],"data_offsets":[77184,77188]})", 4, false},
      {R"({"dtype":"F64","shape":[],"data_offsets":[77184,77188]})", 4, false},
      {R"({"dtype":"U8","shape":[4.0],"data_offsets":[77184,77188]})", 4, false},
      {R"({"dtype":"U8","shape":[0],"data_offsets":[77184,77184]})", 0, false},
      {R"({"dtype":"F32","shape":[4611686018427387905],"data_offsets":[77184,77188]})", 4, false},
      {R"({"dtype":"F32","shape":[],"data_offsets":[77185,77189]})", 5, false},
      {R"({"dtype":"F32","shape":[],"data_offsets":[77183,77187]})", 3, false},
      {R"({"dtype":"F32","shape":[],"data_offsets":[77184,77188]})", 5, false},
      {R"({"dtype":"F32","shape":[],"data_offsets":[77184,77188]})", 3, false},
      {R"({"dtype":"F32","shape":[],"data_offsets":[77184]})", 4, false},
      {R"({"dtype":"F32","shape":[],"data_offsets":[77184,77188],"more":1})", 4, false},
      {R"(["F32",[],[77184,77188]])", 4, false},
  };
  const WeightLayout vae = weight_layout("vae");
  for (const auto& [entry, added_bytes, valid] : cases) {
    // Dropping the first brace of the VAE's header lets its tensors follow "x" in one object.
    // Metadata that is an array and spaces at the end are harmless, or the valid cases would fail.
    const std::string header =
        R"({"__metadata__":[],"x":)" + entry + "," + write_json(vae.header).substr(1) + "  ";
    EXPECT_EQ(check_safetensors_header(header, vae.data_length + added_bytes, Vae).has_value(),
              valid)
        << entry << " with " << added_bytes;
  }
}

TEST(SafetensorsHeader, RefusesARepeatedMemberButLeavesTheMetadataAlone) {
  // As above, "x" lies behind the two tensors of a VAE.
  const WeightLayout layout = weight_layout("vae");
  const std::string vae = write_json(layout.header).substr(1);
  // A complete tensor, so that a case with one more member fails for the repetition alone.
  const std::string extra = R"("dtype":"F32","shape":[],"data_offsets":[77184,77188])";
  const struct {
    // Written as text, because a repeated name must reach the check as it stands and not be merged
    // beforehand.
    std::string members;
    bool valid;
  } cases[] = {
      {R"("x":{)" + extra + "},", true},
      {R"("x":{"dtype":"F32",)" + extra + "},", false},
      {R"("x":{)" + extra + R"(,"data_offsets":[77184,77188]},)", false},
      {R"("x":{)" + extra + R"(},"x":{)" + extra + "},", false},
      {R"("__metadata__":{},"__metadata__":{},"x":{)" + extra + "},", false},
      {R"("__metadata__":{"a":"1","a":"2"},"x":{)" + extra + "},", true},
  };
  // A repetition counts within a tensor, between tensors and for the metadata as a whole, but not
  // inside the metadata.
  for (const auto& [members, valid] : cases) {
    EXPECT_EQ(
        check_safetensors_header("{" + members + vae, layout.data_length + 4, Vae).has_value(),
        valid)
        << members;
  }
}

TEST(SafetensorsHeader, LimitsTheNamesAndTheNumberOfMembers) {
  WeightLayout layout = weight_layout("vae");
  // The longest name allowed. It stays in `layout`, so the passing check below covers it too; only
  // the copy gets the name of 513.
  layout.add(std::string(512, 'n'), {1});
  WeightLayout long_name = layout;
  long_name.add(std::string(513, 'n'), {1});
  EXPECT_FALSE(passes(long_name));

  while (layout.header.size() < 10'000) layout.add(std::to_string(layout.header.size()), {1});
  // Exactly 10'000 members are accepted, each numbered one named after the count before it.
  EXPECT_TRUE(passes(layout));
  // The metadata counts as a member like the tensors, and makes it 10'001.
  layout.header["__metadata__"] = nullptr;
  EXPECT_FALSE(passes(layout));
}

TEST(WeightFingerprint, CoversTheWholeFileAndNoticesAChange) {
  const TempFolder folder;
  const Path path = put_weight_file(folder / "ae.safetensors", weight_layout("vae"));
  const std::string content = file_content(path);

  const auto file = fingerprint_weight_file(endpoint, path, Vae).value();
  EXPECT_EQ(file.endpoint, endpoint);
  EXPECT_EQ(file.path, canonical_path(path).value());
  EXPECT_EQ(file.sha256, sha256_hex(content));
  EXPECT_EQ(file.bytes, content.size());
  // The model is named after the first 16 hex digits of the digest, so other content gets another
  // name.
  EXPECT_EQ(file.model, "checkpoint-" + file.sha256.substr(0, 16));
  EXPECT_EQ(file.checkpoint, "ae.safetensors");
  EXPECT_TRUE(weight_file_unchanged(file));

  // Each round spoils one field of a fresh copy, which shows that either is enough by itself.
  for (auto member : {&WeightFingerprint::bytes, &WeightFingerprint::modified_secs}) {
    WeightFingerprint earlier = file;
    --(earlier.*member);
    EXPECT_FALSE(weight_file_unchanged(earlier));
  }
  WeightFingerprint earlier = file;
  // Flipping the lowest bit gives a different value even from 0, where subtracting would not stay
  // in range.
  earlier.modified_nanos ^= 1;
  EXPECT_FALSE(weight_file_unchanged(earlier));
  std::filesystem::remove(path);
  // A file that is gone counts as changed.
  EXPECT_FALSE(weight_file_unchanged(file));
}

TEST(WeightFingerprint, RefusesWhatIsNoWeightFile) {
  const TempFolder folder;
  const WeightLayout vae = weight_layout("vae");
  // Writes the bytes as they are, for content that no layout could produce.
  const auto holding = [&](std::string_view name, std::string_view content) {
    put_file(folder / name, content);
    return folder / name;
  };
  WeightLayout huge_header = vae;
  // A megabyte of metadata, in a header that would otherwise be valid.
  huge_header.header["__metadata__"] = std::string(1 << 20, 'm');
  std::filesystem::create_directory(folder / "folder.safetensors");
  const Path before_1970 = put_weight_file(folder / "before-1970.safetensors", vae);
  // The last day of 1969.
  std::filesystem::last_write_time(
      before_1970,
      std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::hours(-24))));

  // The first path is relative. "abc" is shorter than the eight bytes that give the header's
  // length, and the bytes of 0xff announce a header far longer than the file. Most of the others
  // hold a valid VAE, so that only the name, the time or the size of the header can be the cause.
  for (const Path& path : {
           Path("ae.safetensors"),
           folder / "missing.safetensors",
           folder / "folder.safetensors",
           put_weight_file(folder / "a e.safetensors", vae),
           put_weight_file(folder / "ae.ckpt", vae),
           put_weight_file(folder / "huge-header.safetensors", huge_header),
           holding("tiny.safetensors", "abc"),
           holding("no-data.safetensors", weight_file_head(write_json(vae.header))),
           holding("endless-header.safetensors", std::string(64, '\xff')),
           holding("no-json.safetensors", weight_file_head(std::string(40, '{')) + "data"),
           before_1970,
       }) {
    EXPECT_EQ(fingerprint_weight_file(endpoint, path, Vae), fail(ImageErrorCode::InputInvalid))
        << path_for_display(path);
  }
}

TEST(WeightFingerprint, IsGivenUpOnRequest) {
  const TempFolder folder;
  const Path path = put_weight_file(folder / "ae.safetensors", weight_layout("vae"));
  std::stop_source stop;
  // Requested before the call, so the outcome does not depend on how fast the file is read.
  stop.request_stop();
  EXPECT_FALSE(fingerprint_weight_file(endpoint, path, Vae, stop.get_token()));
}

}  // namespace
}  // namespace brisal_connector_core

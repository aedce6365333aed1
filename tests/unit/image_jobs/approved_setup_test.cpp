#include <gtest/gtest.h>

#include <filesystem>

#include "image_jobs/approval/file_check.hpp"
#include "image_jobs/approval/setup.hpp"
#include "image_jobs/comfy/address.hpp"
#include "support/temp_folder.hpp"
#include "support/weight_files.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

constexpr std::string_view endpoint = "http://127.0.0.1:8188";

TEST(BackendAddress, IsALoopbackAddressWithAPortAndNothingElse) {
  EXPECT_EQ(check_backend_url("HTTP://127.0.0.1:8188").value().text(), "http://127.0.0.1:8188/");
  EXPECT_TRUE(check_backend_url("http://[::1]:8188/"));
  for (const auto* refused :
       {"http://localhost:8188", "http://127.0.0.2:8188", "https://127.0.0.1:8188",
        "http://127.0.0.1", "http://127.0.0.1:80", "http://127.0.0.1:0", "http://127.0.0.1:11434",
        "http://127.0.0.1:8188/api", "http://127.0.0.1:8188/?", "http://127.0.0.1:8188/#",
        "http://user@127.0.0.1:8188", "http://127.0.0.1:8188@example.test", "127.0.0.1:8188"}) {
    EXPECT_EQ(check_backend_url(refused), fail(InputInvalid)) << refused;
  }
}

TEST(ModelId, OfZImageFilesComesFromTheirDigestsInOrder) {
  ApprovedImageSetup setup;
  setup.sha256 = std::string(64, 'a');
  setup.components.emplace();
  setup.components->encoder.sha256 = std::string(64, 'b');
  setup.components->vae.sha256 = std::string(64, 'c');
  EXPECT_EQ(approved_model_id(setup), "z-image-turbo-a3e9a05750d52fe7");
}

class ApprovedSetup : public testing::Test {
 protected:
  std::string weights(std::string_view role) const {
    const Path path = folder / (std::string(role) + ".safetensors");
    return path_for_display(put_weight_file(path, weight_layout(role)));
  }

  ApprovedImageSetup approve(std::string_view role, std::optional<ZImageFiles> z_image = {}) const {
    const auto setup = fingerprint_approval_files(endpoint, path_from_utf8(weights(role)), z_image);
    EXPECT_TRUE(save_approved_setup(setup.value(), images));
    return *setup;
  }
  ApprovedImageSetup approve_z_image() const {
    return approve("diffusion", ZImageFiles{weights("text_encoder"), weights("vae")});
  }

  static auto refused_file(std::string stage) {
    return fail(ImageError({stage, "invalid", "image_input_invalid", {}, {}, {}}));
  }

  TempFolder folder;
  Path images = folder / "images";
  Path setup_file = images / "setup.json";
};

TEST_F(ApprovedSetup, IsStoredInItsFixedFormAndReadBack) {
  EXPECT_EQ(load_approved_setup(images).value(), std::nullopt);

  const auto checkpoint = approve("checkpoint");
  EXPECT_EQ(file_content(setup_file), write_json({{"endpoint", endpoint},
                                                  {"path", path_for_display(checkpoint.path)},
                                                  {"sha256", checkpoint.sha256},
                                                  {"bytes", checkpoint.bytes},
                                                  {"modified_secs", checkpoint.modified_secs},
                                                  {"modified_nanos", checkpoint.modified_nanos},
                                                  {"model", checkpoint.model},
                                                  {"checkpoint", "checkpoint.safetensors"}}));
  EXPECT_EQ(check_local_image_files(images).value(), checkpoint);

  const auto z_image = approve_z_image();
  EXPECT_EQ(check_local_image_files(images).value(), z_image);
}

TEST_F(ApprovedSetup, TellsABrokenFileFromInvalidContent) {
  approve_z_image();
  const std::string stored = file_content(setup_file);
  const auto loading = [&](std::string_view text) -> std::optional<ImageErrorCode> {
    put_file(setup_file, text);
    const auto setup = load_approved_setup(images);
    return setup ? std::nullopt : std::optional(setup.error());
  };
  EXPECT_EQ(loading(stored + std::string(16'384 - stored.size(), ' ')), std::nullopt);
  EXPECT_EQ(loading(stored + std::string(16'385 - stored.size(), ' ')), JournalInvalid);
  EXPECT_EQ(loading(R"({"bytes":1,)" + stored.substr(1)), JournalInvalid);

  const Json original = parse_json(stored).value();
  const struct {
    std::string_view record;
    std::string_view member;
    Json value;
    std::optional<ImageErrorCode> error;
  } edits[] = {
      {"/components/vae", "components", nullptr, std::nullopt},
      {"", "comment", "mine", JournalInvalid},
      {"", "modified_nanos", 4'294'967'296, JournalInvalid},
      {"/components", "vae", nullptr, JournalInvalid},
      {"/components", "lora", nullptr, JournalInvalid},
      {"", "endpoint", "http://192.168.0.2:8188", InputInvalid},
      {"", "path", "diffusion.safetensors", InputInvalid},
      {"", "checkpoint", "../diffusion.safetensors", InputInvalid},
      {"", "components", nullptr, InputInvalid},
      {"/components/vae", "sha256", Json(std::string(64, 'f')), InputInvalid},
      {"/components/encoder", "path", "text_encoder.safetensors", InputInvalid},
      {"/components/vae", "components", original.at("components"), InputInvalid},
  };
  for (const auto& [record, member, value, error] : edits) {
    Json edited = original;
    edited.at_pointer(record).as_object()[member] = value;
    EXPECT_EQ(loading(write_json(edited)), error) << record << "/" << member;
  }
}

TEST_F(ApprovedSetup, NamesTheFileThatIsRefused) {
  const std::string encoder = weights("text_encoder");
  const std::string vae = weights("vae");
  const Path diffusion = path_from_utf8(weights("diffusion"));
  const auto checking = [](const Path& path, std::optional<ZImageFiles> z_image) {
    return fingerprint_approval_files(endpoint, path, z_image);
  };
  EXPECT_EQ(checking(diffusion, {}), refused_file("file_checkpoint"));
  EXPECT_EQ(checking(folder.path(), {{encoder, vae}}), refused_file("file_diffusion"));
  EXPECT_EQ(checking(diffusion, {{vae, vae}}), refused_file("file_text_encoder"));
  EXPECT_EQ(checking(diffusion, {{encoder, encoder}}), refused_file("file_vae"));

  WeightLayout both = weight_layout("vae");
  both.add("model.layers.0.input_layernorm.weight", {2560});
  both.add("model.layers.0.self_attn.q_norm.weight", {128});
  const std::string one = path_for_display(put_weight_file(folder / "both.safetensors", both));
  EXPECT_EQ(checking(diffusion, {{one, one}}), fail(ImageError(InputInvalid)));
}

TEST_F(ApprovedSetup, EndsWithAnyChangeToOneOfItsFiles) {
  auto setup = approve_z_image();
  // The same size and time, but other content.
  setup.components->vae.sha256 = std::string(64, 'f');
  setup.model = approved_model_id(setup);
  ASSERT_TRUE(save_approved_setup(setup, images));
  EXPECT_TRUE(setup_files_unchanged(setup));
  EXPECT_EQ(check_local_image_files(images), fail(ImageError(JobConflict)));

  std::filesystem::remove(folder / "vae.safetensors");
  EXPECT_FALSE(setup_files_unchanged(setup));
  EXPECT_EQ(check_local_image_files(images), refused_file("file_vae"));

  approve("checkpoint");
  std::filesystem::remove(folder / "checkpoint.safetensors");
  EXPECT_EQ(check_local_image_files(images), fail(ImageError(InputInvalid)));
}

}  // namespace
}  // namespace brisal_connector_core

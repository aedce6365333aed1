/*
 * Searches a made-up home folder for weight files and checks which are found, in what order, with
 * what suggested role, and whether a limit cut the search short. The files are filled with a
 * single letter, so a listing here rests on place, name and size and not on valid content. Tests
 * put files below `home`, run the search and compare one line of text for each file found.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "image_jobs/weights/discovery.hpp"
#include "support/manual_clock.hpp"
#include "support/temp_folder.hpp"

namespace brisal_connector_core {
namespace {

using testing::ElementsAre;

class WeightSearch : public testing::Test {
 protected:
  // 32 bytes is the smallest size that the search lists; a file of 31 is passed over.
  void put(const Path& below_home, std::size_t bytes = 32) const {
    put_file(home / below_home, std::string(bytes, 'w'));
  }

  /// By a clock that stands still, however busy the machine is.
  WeightDiscovery search(const std::optional<Path>& chosen = {}) const {
    return search_image_weights(home, chosen, {}, ManualClock());
  }

  // Keeps the order of the search, so that a comparison covers the sorting too.
  static std::vector<std::string> lines(const WeightDiscovery& found) {
    std::vector<std::string> lines;
    for (const FoundWeight& file : found.files) {
      lines.push_back(file.location + " " + file.name + " " + std::string(enum_name(file.role)) +
                      (file.suggested ? " suggested" : ""));
    }
    return lines;
  }

  TempFolder folder;
  // One level below the temporary folder, which leaves room for folders outside the home.
  Path home = folder / "home";
};

TEST_F(WeightSearch, LooksInTheUsualPlacesAndSuggestsRoles) {
  put("here.SAFETENSORS");
  put("ComfyUI/models/checkpoints/sd15.safetensors");
  // The nearest telling folder decides, in capitals or not: `VAE` wins over the `unet` above it.
  put("Documents/ComfyUI/unet/VAE/mine/decoder.safetensors");
  // Here the file's own name outweighs its folder: `ae` is suggested as a VAE although it lies in
  // `unet`.
  put("Downloads/My-Comfy_portable/unet/ae.safetensors");
  put("models/Output/sd15.safetensors");
  // Eight folders below `models` is as deep as the search goes; the same path with a ninth is
  // among the unseen.
  put("models/1/2/3/4/5/6/7/8/deep.safetensors");
  for (const auto* unseen :
       {"Pictures/a.safetensors", "Downloads/a.safetensors", "models/a.safetensors.part",
        "ComfyUI/output/a.safetensors", "models/.cache/a.safetensors",
        "models/1/2/3/4/5/6/7/8/9/a.safetensors"}) {
    put(unseen);
  }
  put("models/tiny.safetensors", 31);

  const WeightDiscovery found = search();
  // Suggested files come first, then the rest by name. The two files named `sd15.safetensors` are
  // ordered by location.
  EXPECT_THAT(
      lines(found),
      ElementsAre("~/Downloads/My-Comfy_portable/unet ae.safetensors vae suggested",
                  "~/Documents/ComfyUI/unet/VAE/mine decoder.safetensors vae",
                  "~/models/1/2/3/4/5/6/7/8 deep.safetensors other", "~/ here.SAFETENSORS other",
                  "~/ComfyUI/models/checkpoints sd15.safetensors checkpoint",
                  "~/models/Output sd15.safetensors other"));
  // The home itself, the two `ComfyUI` folders, the portable one in `Downloads`, and `models`.
  EXPECT_EQ(found.roots, 5);
  EXPECT_EQ(found.unreadable, 0);
  EXPECT_FALSE(found.limited);
}

TEST_F(WeightSearch, ListsAFileOf64GiBButNoneLarger) {
  // Holes, which take no room on the disk, where the system can make them.
  for (const auto& [name, bytes] : {std::pair{"largest.safetensors", 64ULL << 30},
                                    std::pair{"too-large.safetensors", (64ULL << 30) + 1}}) {
    put(name);
    std::error_code failed;
    // Stretches the 32 bytes to the full size without writing the data.
    std::filesystem::resize_file(home / name, bytes, failed);
    if (failed) GTEST_SKIP() << "This system makes no file of 64 GiB with holes";
  }
  EXPECT_THAT(lines(search()), ElementsAre("~/ largest.safetensors other"));
}

TEST_F(WeightSearch, AddsAChosenFolderAndReportsEachFileOnce) {
  put("a.safetensors");
  put("Pictures/b.safetensors");
  put_file(folder / "elsewhere" / "c.safetensors", std::string(40, 'w'));

  // Choosing the home brings in `Pictures`, which is otherwise not searched, and `a.safetensors`
  // is still listed once though both ways lead to it.
  EXPECT_THAT(lines(search(home)),
              ElementsAre("~/ a.safetensors other", "~/Pictures b.safetensors other"));

  // The search reports resolved paths, and the temporary folder may itself lie behind a link.
  const Path elsewhere = canonical_path(folder / "elsewhere").value();
  // The second entry, since `a.safetensors` from the home sorts before it.
  const FoundWeight outside = search(folder / "elsewhere").files.at(1);
  EXPECT_EQ(outside.path, path_for_display(elsewhere / "c.safetensors"));
  EXPECT_EQ(outside.location, path_for_display(elsewhere));
  EXPECT_EQ(outside.bytes, 40);

  // A relative choice stops the whole search, that of the home included.
  EXPECT_EQ(search("models").roots, 0);
}

TEST_F(WeightSearch, SaysWhenALimitCutItShort) {
  for (int i = 0; i < 201; ++i) put(std::to_string(i) + ".safetensors");

  const WeightDiscovery full = search();
  EXPECT_EQ(full.files.size(), 200);
  EXPECT_TRUE(full.limited);

  // Each reading is a second later than the last, so the search runs out of time after a few looks
  // at the clock. The counter is mutable because `now()` is const.
  struct HurryingClock final : Clock {
    Instant now() const override { return Instant(++readings * 1s); }
    WallTime wall() const override { return {}; }
    mutable int readings = 0;
  };
  const WeightDiscovery late = search_image_weights(home, {}, {}, HurryingClock());
  EXPECT_LT(late.files.size(), 6);
  EXPECT_TRUE(late.limited);
}

}  // namespace
}  // namespace brisal_connector_core

/*
 * Builds two kinds of image workflow from named weight files and turns each, with a text-to-image
 * spec and a job id, into a prompt graph. The model id, file names and digests are checked when a
 * workflow is built, the spec and job id only when build_prompt_graph joins them to it, so a
 * refusal is a result without a value from the step that owns the rule. Accepted graphs are
 * compared as whole JSON strings, which fixes node numbers, member order and number formatting
 * along with the values.
 */
#include "image_jobs/workflow/workflow.hpp"

#include <gtest/gtest.h>

#include "image_jobs/journal/records.hpp"
#include "image_jobs/workflow/prompt_graph.hpp"

namespace brisal_connector_core {
namespace {

// A digest is 64 lowercase hex digits. The letters differ because two roles of one workflow may
// not share a digest.
const std::string digest_a(64, 'a');
const std::string digest_b(64, 'b');
const std::string digest_c(64, 'c');
const NamedWeights unet{"unet.safetensors", digest_a};
const NamedWeights clip{"clip.safetensors", digest_b};
const NamedWeights vae{"vae.safetensors", digest_c};
constexpr std::string_view job_id = "0a1b2c3d-1111-4111-8111-111111111111";

ImageWorkflow checkpoint() {
  return checkpoint_workflow("model-1", {"sd15.safetensors", digest_a}).value();
}
ImageWorkflow z_image() { return z_image_workflow("model-1", unet, clip, vae).value(); }

// The revisions are written out rather than computed, so a change that gives the same model and
// weights another revision fails here.
TEST(Workflow, RevisionsAreThoseThatStoredGrantsCarry) {
  EXPECT_EQ(checkpoint().revision,
            "87221a769124784262b5c42c25a3b8ca0d5d2cded990ed3e7c0d64047f336d89");
  EXPECT_EQ(z_image().revision, "81d1a8d03c97d79c37a656c1cacb4e7883c93b41acaa81ec5a3464937d0c319b");
}

TEST(Workflow, TakesOnlyFileNamesThatAreNoPath) {
  // 148 characters and the 12 of ".safetensors" make 160, which is still taken; the "x" put in
  // front of it below makes 161, which is not.
  const std::string longest = std::string(148, 'x') + ".safetensors";
  EXPECT_TRUE(checkpoint_workflow("m", {longest, digest_a}));
  EXPECT_TRUE(checkpoint_workflow("m", {"v1-5_pruned.fp16.safetensors", digest_a}));
  for (const std::string& name : std::initializer_list<std::string>{
           "x" + longest, ".safetensors", "a.SAFETENSORS", "a.ckpt", "sd/a.safetensors",
           "..\\a.safetensors", "a b.safetensors", "ä.safetensors"}) {
    EXPECT_FALSE(checkpoint_workflow("m", {name, digest_a})) << name;
  }
}

TEST(Workflow, RefusesABadModelOrDigestAndAFileInTwoRoles) {
  EXPECT_FALSE(checkpoint_workflow("a.b", unet));
  EXPECT_FALSE(checkpoint_workflow("m", {unet.file_name, std::string(64, 'A')}));
  // Only the digest repeats here, under another file name; the next two lines repeat only the file
  // name. Either is enough for a refusal.
  EXPECT_FALSE(z_image_workflow("m", unet, clip, {vae.file_name, clip.sha256}));
  EXPECT_FALSE(z_image_workflow("m", unet, clip, {unet.file_name, vae.sha256}));
  EXPECT_FALSE(z_image_workflow("m", unet, {unet.file_name, clip.sha256}, vae));
}

// Most rows leave one rule to decide. 2112 is 33 * 64, so only the upper bound of 2048 can refuse
// it. 1008 is 63 * 16 but no multiple of 64, which the checkpoint recipe refuses and the other
// takes. 192 is a multiple of both and is too small for z_image alone. Twenty steps suit both
// recipes, 21 only the checkpoint, 51 neither. A negative prompt of one space is already too much
// for z_image, while a blank prompt fails in both.
TEST(Recipe, EachHasItsOwnLimits) {
  const struct {
    TextToImageSpec spec;
    bool fits_checkpoint;
    bool fits_z_image;
  } cases[] = {
      {{"p", "", 2048, 2048, 0, 20}, true, true},  {{"p", "", 256, 256, 0, 1}, true, true},
      {{"p", "", 2112, 256, 0, 20}, false, false}, {{"p", "", 512, 192, 0, 20}, true, false},
      {{"p", "", 1008, 512, 0, 20}, false, true},  {{"p", "", 512, 1008, 0, 20}, false, true},
      {{"p", "", 512, 512, 0, 21}, true, false},   {{"p", "", 512, 512, 0, 51}, false, false},
      {{"p", " ", 512, 512, 0, 8}, true, false},   {{" ", "", 512, 512, 0, 8}, false, false},
  };
  for (const auto& [spec, fits_checkpoint, fits_z_image] : cases) {
    SCOPED_TRACE(encode_json(spec));
    EXPECT_EQ(build_prompt_graph(checkpoint(), spec, job_id).has_value(), fits_checkpoint);
    EXPECT_EQ(build_prompt_graph(z_image(), spec, job_id).has_value(), fits_z_image);
  }
}

TEST(PromptGraph, OfTheCheckpointRecipe) {
  // The prompt's quote and line break must come out escaped and the umlaut as it is. The seed is
  // 2^31 - 1 and must not lose digits on its way into the JSON.
  const TextToImageSpec spec{"a \"cat\"\n", "Käfig", 512, 768, 2147483647, 20};
  EXPECT_EQ(
      write_json(build_prompt_graph(checkpoint(), spec, job_id).value()),
      R"({"10":{"class_type":"CheckpointLoaderSimple","inputs":{"ckpt_name":"sd15.safetensors"}},)"
      R"("20":{"class_type":"CLIPTextEncode","inputs":{"clip":["10",1],"text":"a \"cat\"\n"}},)"
      R"("21":{"class_type":"CLIPTextEncode","inputs":{"clip":["10",1],"text":"Käfig"}},)"
      R"("30":{"class_type":"EmptyLatentImage","inputs":{"width":512,"height":768,"batch_size":1}},)"
      R"("40":{"class_type":"KSampler","inputs":{"model":["10",0],"positive":["20",0],)"
      R"("negative":["21",0],"latent_image":["30",0],"seed":2147483647,"steps":20,"cfg":7.0,)"
      R"("sampler_name":"euler","scheduler":"normal","denoise":1.0}},)"
      R"("50":{"class_type":"VAEDecode","inputs":{"samples":["40",0],"vae":["10",2]}},)"
      R"("60":{"class_type":"SaveImage","inputs":{"images":["50",0],)"
      R"("filename_prefix":"brisal-0a1b2c3d-1111-4111-8111-111111111111"}}})");
}

// This graph has no node for a negative text: node 21 zeroes the conditioning of node 20 instead.
// The height of 272 is 17 * 16, a size that the checkpoint recipe would refuse.
TEST(PromptGraph, OfTheZImageRecipe) {
  EXPECT_EQ(
      write_json(build_prompt_graph(z_image(), {"a cat", "", 1024, 272, 7, 8}, job_id).value()),
      R"({"10":{"class_type":"UNETLoader","inputs":{"unet_name":"unet.safetensors",)"
      R"("weight_dtype":"default"}},)"
      R"("11":{"class_type":"CLIPLoader","inputs":{"clip_name":"clip.safetensors",)"
      R"("type":"lumina2","device":"default"}},)"
      R"("12":{"class_type":"VAELoader","inputs":{"vae_name":"vae.safetensors"}},)"
      R"("15":{"class_type":"ModelSamplingAuraFlow","inputs":{"model":["10",0],"shift":3.0}},)"
      R"("20":{"class_type":"CLIPTextEncode","inputs":{"clip":["11",0],"text":"a cat"}},)"
      R"("21":{"class_type":"ConditioningZeroOut","inputs":{"conditioning":["20",0]}},)"
      R"("30":{"class_type":"EmptySD3LatentImage","inputs":{"width":1024,"height":272,)"
      R"("batch_size":1}},)"
      R"("40":{"class_type":"KSampler","inputs":{"model":["15",0],"positive":["20",0],)"
      R"("negative":["21",0],"latent_image":["30",0],"seed":7,"steps":8,"cfg":1.0,)"
      R"("sampler_name":"res_multistep","scheduler":"simple","denoise":1.0}},)"
      R"("50":{"class_type":"VAEDecode","inputs":{"samples":["40",0],"vae":["12",0]}},)"
      R"("60":{"class_type":"SaveImage","inputs":{"images":["50",0],)"
      R"("filename_prefix":"brisal-0a1b2c3d-1111-4111-8111-111111111111"}}})");
}

TEST(PromptGraph, TakesOnlyACanonicalJobIdIntoAFileName) {
  // The spec is valid, so the id alone causes the refusal. Uppercase hex digits are refused too,
  // not just separators, because the id becomes part of filename_prefix.
  for (const auto* id : {"0A1B2C3D-1111-4111-8111-111111111111", "../../elsewhere", ""}) {
    EXPECT_FALSE(build_prompt_graph(checkpoint(), {"p", "", 512, 512, 0, 8}, id)) << id;
  }
}

}  // namespace
}  // namespace brisal_connector_core

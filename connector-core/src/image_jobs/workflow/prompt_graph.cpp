/*
 * Turns a workflow and a text-to-image request into the JSON object of nodes that ComfyUI
 * executes, keyed by node id. build_prompt_graph checks the request and the job id first, then
 * lets std::visit pick the overload of drawing_nodes that fits the workflow's weight files. Both
 * overloads end in a decoded picture at node 50, to which the shared save node is attached. The
 * ids are plain strings, so an id changed in one place must be changed in every link to it.
 */
#include "image_jobs/workflow/prompt_graph.hpp"

#include <string>
#include <utility>
#include <variant>

#include "base/encoding.hpp"
#include "image_jobs/journal/records.hpp"

namespace brisal_connector_core {
namespace {

struct Sampling {
  double cfg;
  std::string_view sampler;
  std::string_view scheduler;
};

Json node(std::string_view class_type, JsonObject inputs) {
  return JsonObject{{"class_type", class_type}, {"inputs", std::move(inputs)}};
}

/// An input that is fed by an output of another node.
Json link(std::string_view node_id, int output = 0) { return JsonArray{node_id, output}; }

Json latent_node(std::string_view class_type, const TextToImageSpec& spec) {
  return node(class_type, {{"width", spec.width}, {"height", spec.height}, {"batch_size", 1}});
}

// Either graph must keep its prompts at nodes 20 and 21 and its empty latent at node 30, because
// those links are fixed here. The model link is a parameter, since one graph samples straight from
// its loader and the other from node 15.
Json sampler_node(Json model, const TextToImageSpec& spec, Sampling sampling) {
  return node("KSampler", {{"model", std::move(model)},
                           {"positive", link("20")},
                           {"negative", link("21")},
                           {"latent_image", link("30")},
                           {"seed", spec.seed},
                           {"steps", spec.steps},
                           {"cfg", sampling.cfg},
                           {"sampler_name", sampling.sampler},
                           {"scheduler", sampling.scheduler},
                           {"denoise", 1.0}});
}

JsonObject drawing_nodes(const CheckpointNames& files, const TextToImageSpec& spec) {
  // The order is that of CheckpointLoaderSimple's outputs, so link("10", Clip) becomes ["10", 1].
  // Reordering the names would wire the wrong outputs.
  enum LoaderOutput { Model, Clip, Vae };
  return {
      {"10", node("CheckpointLoaderSimple", {{"ckpt_name", files.ckpt_name}})},
      {"20", node("CLIPTextEncode", {{"clip", link("10", Clip)}, {"text", spec.prompt}})},
      {"21", node("CLIPTextEncode", {{"clip", link("10", Clip)}, {"text", spec.negative_prompt}})},
      {"30", latent_node("EmptyLatentImage", spec)},
      {"40", sampler_node(link("10", Model), spec, {7.0, "euler", "normal"})},
      {"50", node("VAEDecode", {{"samples", link("40")}, {"vae", link("10", Vae)}})},
  };
}

// The negative input is node 20's conditioning zeroed out, as this recipe takes no negative
// prompt: check_recipe_limits has already refused one that is not empty.
JsonObject drawing_nodes(const ZImageNames& files, const TextToImageSpec& spec) {
  using Fixed = ZImageSettings;
  return {
      {"10", node("UNETLoader", {{"unet_name", files.unet_name}, {"weight_dtype", "default"}})},
      {"11", node("CLIPLoader", {{"clip_name", files.clip_name},
                                 {"type", Fixed::encoder_type},
                                 {"device", "default"}})},
      {"12", node("VAELoader", {{"vae_name", files.vae_name}})},
      {"15",
       node("ModelSamplingAuraFlow", {{"model", link("10")}, {"shift", double{Fixed::shift}}})},
      {"20", node("CLIPTextEncode", {{"clip", link("11")}, {"text", spec.prompt}})},
      {"21", node("ConditioningZeroOut", {{"conditioning", link("20")}})},
      {"30", latent_node("EmptySD3LatentImage", spec)},
      {"40", sampler_node(link("15"), spec, {Fixed::cfg, Fixed::sampler, Fixed::scheduler})},
      {"50", node("VAEDecode", {{"samples", link("40")}, {"vae", link("12")}})},
  };
}

}  // namespace

ImageResult<JsonObject> build_prompt_graph(const ImageWorkflow& workflow,
                                           const TextToImageSpec& spec, std::string_view job_id) {
  if (const auto fits = check_recipe_limits(recipe_of(workflow), spec); !fits) return fail(fits);
  // The id becomes part of a file name on ComfyUI's disk.
  if (!is_canonical_uuid(job_id)) return fail(ImageErrorCode::InputInvalid);

  JsonObject graph =
      std::visit([&](const auto& files) { return drawing_nodes(files, spec); }, workflow.files);
  // Node 50 is the VAEDecode node of both graphs, so saving needs no case for each recipe.
  graph[output_node_id] =
      node("SaveImage", {{"images", link("50")}, {"filename_prefix", output_name_prefix(job_id)}});
  return graph;
}

}  // namespace brisal_connector_core

/*
 * Builds the graph that a fixed probe job would give for a workflow and holds its nodes against
 * the descriptions that ComfyUI returns for their classes. `check_workflow_nodes` drives the walk:
 * it fetches one description at a time, pairs it with the node's inputs in a `ProbedNode`, and
 * hands the pair to the check for the recipe. The checkpoint check answers with plain codes, while
 * the z-image check asks three finders in turn and reports the first misfit with its node and
 * field. The first failure ends the walk.
 */
#include "image_jobs/comfy/node_check.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "image_jobs/journal/records.hpp"
#include "image_jobs/workflow/prompt_graph.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::string_view probe_job_id = "11111111-1111-4111-8111-111111111111";
constexpr std::uint32_t probe_edge = 1024;

struct NodeOutputs {
  std::string_view node_class;
  /// As ComfyUI writes them.
  std::string_view types;
};

// The types are compared as text with what `write_json` gives, so spacing and order count. A class
// without a row fails `check_output_node_spec`, so a node class new to a graph needs a row here.
constexpr auto node_outputs = std::to_array<NodeOutputs>({
    {"CheckpointLoaderSimple", R"(["MODEL","CLIP","VAE"])"},
    {"UNETLoader", R"(["MODEL"])"},
    {"CLIPLoader", R"(["CLIP"])"},
    {"VAELoader", R"(["VAE"])"},
    {"ModelSamplingAuraFlow", R"(["MODEL"])"},
    {"CLIPTextEncode", R"(["CONDITIONING"])"},
    {"ConditioningZeroOut", R"(["CONDITIONING"])"},
    {"EmptyLatentImage", R"(["LATENT"])"},
    {"EmptySD3LatentImage", R"(["LATENT"])"},
    {"KSampler", R"(["LATENT"])"},
    {"VAEDecode", R"(["IMAGE"])"},
    {"SaveImage", R"(["IMAGE"])"},
});

/// A node of the graph that a job would submit, beside what the server says of its class.
struct ProbedNode {
  std::string_view node_class;
  const JsonObject& inputs;
  /// Null when the server does not know the class.
  const Json* description;

  /// `group` is "required" or "optional".
  [[nodiscard]] const Json* declared(std::string_view group) const {
    return json_member(json_member(description, "input"), group);
  }
  [[nodiscard]] const Json* required(std::string_view input) const {
    return json_member(declared("required"), input);
  }
};

// An input's spec is an array: a type name or a list of choices, and then its options.

const JsonArray* choices_of(const Json* spec) { return json_array(json_element(spec, 0)); }

const Json* option_of(const Json* spec, std::string_view name) {
  return json_member(json_element(spec, 1), name);
}

bool offers(const Json* spec, const Json& value) {
  const JsonArray* choices = choices_of(spec);
  return choices && std::ranges::find(*choices, value) != choices->end();
}

// A bound that is absent is replaced by the value itself and so cannot fail: 30 with a max of 20
// is out of range, but with no max the test is 30 <= 30.
bool within_range(const Json* spec, double value) {
  return value >= json_number(option_of(spec, "min")).value_or(value) &&
         value <= json_number(option_of(spec, "max")).value_or(value);
}

// Stricter than `within_range`: both bounds must be there and read as unsigned numbers. For 1 to
// 50, a spec of 1 to 100 passes and one of 5 to 100 does not.
bool spans(const Json* spec, std::uint64_t lowest, std::uint64_t highest) {
  const auto min = json_unsigned(option_of(spec, "min"));
  const auto max = json_unsigned(option_of(spec, "max"));
  return min && max && *min <= lowest && *max >= highest;
}

bool check_output_node_spec(const ProbedNode& node) {
  const JsonArray* outputs = json_array(json_member(node.description, "output"));
  if (!outputs) return false;
  if (node.node_class == "SaveImage") {
    if (json_bool(json_member(node.description, "output_node")) != true) return false;
    // Only some releases pass the saved picture on.
    if (outputs->empty()) return true;
  }
  // Links in a ComfyUI graph pick an output by its position, so the full list must match in order,
  // not merely contain the type.
  const auto* expected = std::ranges::find(node_outputs, node.node_class, &NodeOutputs::node_class);
  return expected != node_outputs.end() && write_json(*outputs) == expected->types;
}

ImageCheckResult<> check_checkpoint_node(const ProbedNode& node) {
  const auto is_required = [&](const auto& input) { return node.required(input.key()) != nullptr; };
  const auto is_offered = [&](std::string_view input) {
    const Json* value = node.inputs.if_contains(input);
    return !value || offers(node.required(input), *value);
  };
  const bool fits = check_output_node_spec(node) && std::ranges::all_of(node.inputs, is_required) &&
                    is_offered("sampler_name") && is_offered("scheduler");
  if (!fits) return fail(ImageErrorCode::BackendUnconfirmed);
  // Comes last, so that `JobUnavailable` means that only the checkpoint file is not on offer; a
  // misfit elsewhere has already returned.
  if (!is_offered("ckpt_name")) return fail(ImageErrorCode::JobUnavailable);
  return {};
}

struct Misfit {
  std::string_view reason;
  std::optional<std::string_view> field = {};
};

std::optional<Misfit> schema_misfit(const ProbedNode& node) {
  if (!node.description) return Misfit{"node"};
  if (!check_output_node_spec(node)) return Misfit{"schema", "output"};
  const JsonObject* required = json_object(node.declared("required"));
  // Looks from the server's side for a required input that the graph leaves out; `input_misfit`
  // looks the other way.
  const auto is_supplied = [&](const auto& input) { return node.inputs.contains(input.key()); };
  if (!required || !std::ranges::all_of(*required, is_supplied))
    return Misfit{"schema", "required"};
  return std::nullopt;
}

std::optional<Misfit> input_misfit(const ProbedNode& node) {
  for (const auto& [name, value] : node.inputs) {
    const Json* spec = node.required(name);
    if (!spec) spec = json_member(node.declared("optional"), name);
    if (!spec) return Misfit{"schema", name};
    // A spec with a list is judged by the list alone, even for a number. Without one, a value that
    // is not a number, such as a link to another node, only has to be declared.
    if (choices_of(spec)) {
      if (!offers(spec, value)) return Misfit{"choice", name};
    } else if (const auto number = json_number(&value); number && !within_range(spec, *number)) {
      return Misfit{"range", name};
    }
  }
  return std::nullopt;
}

/// The probe tries one size and one step count, but a site may ask for any that the recipe allows.
std::optional<Misfit> limits_misfit(const ProbedNode& node) {
  const RecipeDescription& recipe = describe_recipe(ImageRecipe::ZImage);
  for (const std::string_view edge : {"width", "height"}) {
    if (!node.inputs.contains(edge)) continue;
    const Json* spec = node.required(edge);
    const std::uint64_t step = json_unsigned(option_of(spec, "step")).value_or(0);
    // Zero also stands for a missing step and is tested first, as the remainder would divide by
    // it. With a recipe multiple of 16, a step of 8 passes, as 16 % 8 is 0, and one of 32 fails,
    // as 16 % 32 is 16.
    const bool reaches_every_size = step != 0 && recipe.size_multiple % step == 0;
    if (!spans(spec, recipe.min_edge, recipe.max_edge) || !reaches_every_size) {
      return Misfit{"range", edge};
    }
  }
  if (node.inputs.contains("steps") &&
      !spans(node.required("steps"), recipe.min_steps, recipe.max_steps)) {
    return Misfit{"range", "steps"};
  }
  return std::nullopt;
}

ImageCheckResult<> check_z_image_node(const ProbedNode& node) {
  // The order matters: `schema_misfit` rules out a null description before the others read it, and
  // the first misfit found is the one reported.
  for (const auto find_misfit : {schema_misfit, input_misfit, limits_misfit}) {
    if (const auto misfit = find_misfit(node)) {
      ImageCheckDetail detail = failed_node_check(node.node_class, misfit->reason);
      detail.field = misfit->field;
      return fail(detail);
    }
  }
  return {};
}

}  // namespace

Task<ImageCheckResult<>> check_workflow_nodes(const ComfyClient& client,
                                              const ImageWorkflow& workflow) {
  const ImageRecipe recipe = recipe_of(workflow);
  const TextToImageSpec probe{.prompt = "metadata",
                              .negative_prompt = "",
                              .width = probe_edge,
                              .height = probe_edge,
                              .seed = 0,
                              .steps = describe_recipe(recipe).default_steps};
  const auto graph = build_prompt_graph(workflow, probe, probe_job_id);
  if (!graph) co_return fail(graph);

  const auto check_node =
      recipe == ImageRecipe::ZImage ? check_z_image_node : check_checkpoint_node;
  // Holds the class of the node before, so only neighbours of one class share a request: A, B, B
  // costs two, but B, A, B costs three.
  std::string_view last_class;
  for (const auto& [id, node] : *graph) {
    const std::string_view node_class = node.at("class_type").as_string();
    // The checkpoint graph's two prompts are nodes of one class, with the same inputs.
    if (node_class == std::exchange(last_class, node_class)) continue;
    const auto reply = co_await client.fetch_object_info(node_class);
    if (!reply) co_return fail(reply);
    const auto fits =
        check_node({node_class, node.at("inputs").as_object(), json_member(*reply, node_class)});
    if (!fits) co_return fits;
  }
  co_return {};
}

}  // namespace brisal_connector_core

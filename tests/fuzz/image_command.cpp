// A command means the same in its plain form, and no job that is accepted can spoil the journal or
// turn out to have no graph.
#include "fuzz/target.hpp"
#include "image_jobs/journal/changes.hpp"
#include "image_jobs/service/command.hpp"
#include "image_jobs/workflow/prompt_graph.hpp"

namespace brisal_connector_core {
namespace {

std::string plain_form(const ImageCommand& command) {
  const auto with_op = [](const auto& action) {
    Json fields = to_json(action);
    fields.get_object()["op"] = action.op;
    return fields;
  };
  return write_json(JsonObject{{"product", command.product},
                               {"grant", command.grant},
                               {"grant_revision", command.grant_revision},
                               {"action", std::visit(with_op, command.action)}});
}

void try_accept(const Binding& binding, const AcceptAction& action, const ImageWorkflow& workflow) {
  if (!check_recipe_limits(recipe_of(workflow), action.specification)) return;
  Snapshot journal;
  const JobRequest request{binding, action.key, action.specification, workflow.revision,
                           action.ttl_seconds};
  const auto job = insert_job(journal, request, 1'800'000'000);
  if (!job) return;
  require(insert_job(journal, request, 1'800'000'001) == job);
  require(validate_snapshot(journal) && parse_snapshot(serialize_snapshot(journal)) == journal);
  require(parse_json(write_json(build_prompt_graph(workflow, job->spec, job->id).value())));
}

}  // namespace

void try_input(std::string_view input) {
  const auto command = parse_image_command(input);
  if (!command) return;
  const std::string plain = plain_form(*command);
  require(plain_form(parse_image_command(plain).value()) == plain);

  if (const auto* action = std::get_if<AcceptAction>(&command->action)) {
    const Binding binding{"c", "s", command->product, command->grant, command->grant_revision};
    const std::string revision(64, 'a');
    try_accept(binding, *action, {"model", CheckpointNames{}, revision});
    try_accept(binding, *action, {"model", ZImageNames{}, revision});
  }
}

}  // namespace brisal_connector_core

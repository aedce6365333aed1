// A journal that opens still opens after any change, and no change lets go of a job at work.
#include "fuzz/target.hpp"
#include "image_jobs/journal/changes.hpp"
#include "image_jobs/journal/owner_marker.hpp"

namespace brisal_connector_core {
namespace {

void try_change(const Snapshot& journal, auto change) {
  Snapshot next = journal;
  if (!change(next)) return;
  require(validate_snapshot(next));
  require(next.running_ids() == journal.running_ids());
}

}  // namespace

void try_input(std::string_view input) {
  if (owner_marker_matches(input, "/journal", "connector")) {
    require(owner_marker_well_formed(input));
  }

  const auto journal = parse_snapshot(input);
  if (!journal) return;
  require(parse_snapshot(serialize_snapshot(*journal)) == journal);
  if (!validate_snapshot(*journal)) return;

  try_change(*journal, abandon_submissions);
  try_change(*journal, deactivate_all_grants);
  for (const auto& [key, grant] : journal->grants) {
    try_change(*journal, [&](Snapshot& next) { return deactivate_grant(next, grant.binding); });
  }
  for (auto [id, job] : journal->jobs) {
    job.state = state_after_cancel(job.state);
    try_change(*journal, [&](Snapshot& next) { return replace_job(next, job); });
    try_change(*journal, [&](Snapshot& next) { return sweep_snapshot(next, job.expires_at); });
  }
}

}  // namespace brisal_connector_core

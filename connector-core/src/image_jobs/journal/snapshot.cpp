/*
 * Turns a snapshot of the journal into JSON and back, checks it against the limits, and looks up
 * its grants and jobs. `parse_snapshot` does not apply the limits, so what it returns has to pass
 * `validate_snapshot` before its keys and counts can be relied on. Both report failure as
 * `JournalInvalid`.
 */
#include "image_jobs/journal/snapshot.hpp"

#include <algorithm>
#include <set>

namespace brisal_connector_core {
namespace {

constexpr std::uint8_t first_schema_with_grants = 2;

JobIds ids_where(const Snapshot& snapshot, bool (*wanted)(const Job&)) {
  JobIds ids;
  for (const auto& [id, job] : snapshot.jobs) {
    if (wanted(job)) ids.insert(id);
  }
  return ids;
}

bool tombstones_valid(const Snapshot& snapshot) {
  return snapshot.tombstones.size() <= max_journal_tombstones &&
         std::ranges::all_of(snapshot.tombstones, [](const auto& entry) {
           return is_digest(entry.first) && entry.second != 0;
         });
}

bool grants_valid(const Snapshot& snapshot) {
  // In schema 1 a single grant makes the snapshot invalid; schemas 2 and 3 may hold up to 64.
  const std::size_t most = snapshot.schema < first_schema_with_grants ? 0 : max_journal_grants;
  return snapshot.grants.size() <= most &&
         std::ranges::all_of(snapshot.grants, [](const auto& entry) {
           // `grant_of` searches by the key made from the binding, so a grant filed under another
           // key would not be found.
           return is_valid(entry.second) && entry.first == binding_key(entry.second.binding);
         });
}

bool jobs_valid(const Snapshot& snapshot) {
  std::set<std::string> identities;
  return snapshot.jobs.size() <= max_journal_jobs &&
         std::ranges::all_of(snapshot.jobs, [&](const auto& entry) {
           const auto& [id, job] = entry;
           // Two ids may not stand for the same binding and key: inserting the second identity
           // yields false, which ends the check.
           return id == job.id && is_valid(job) &&
                  identities.insert(job_identity_key(job.binding, job.key)).second;
         });
}

}  // namespace

const ImageGrant* Snapshot::grant_of(const Binding& binding) const {
  const auto found = grants.find(binding_key(binding));
  return found == grants.end() ? nullptr : &found->second;
}

JobIds Snapshot::running_ids() const {
  return ids_where(*this, [](const Job& job) { return job.holds_capacity(); });
}

JobIds Snapshot::queued_ids() const {
  return ids_where(*this, [](const Job& job) { return job.state == JobState::Queued; });
}

std::string serialize_snapshot(const Snapshot& snapshot) { return encode_json(snapshot); }

ImageResult<Snapshot> parse_snapshot(std::string_view bytes) {
  auto snapshot = decode_json<Snapshot>(bytes);
  if (!snapshot) return fail(ImageErrorCode::JournalInvalid);
  return std::move(*snapshot);
}

ImageResult<> validate_snapshot(const Snapshot& snapshot) {
  const bool valid = snapshot.schema >= 1 && snapshot.schema <= journal_schema &&
                     tombstones_valid(snapshot) && grants_valid(snapshot) && jobs_valid(snapshot);
  if (!valid) return fail(ImageErrorCode::JournalInvalid);
  return {};
}

}  // namespace brisal_connector_core

/*
 * Edits a journal `Snapshot` in memory: it adds and replaces jobs, opens and ends grants, and
 * sweeps out what is no longer needed. A job is found by its id or by binding and key, a grant by
 * its binding, and a removed job may leave a tombstone that bars its key. Each change to a stored
 * job's state raises its revision, on which `replace_job` relies to spot stale copies. A failure
 * does not undo edits already made, so the snapshot should then be dropped.
 */
#include "image_jobs/journal/changes.hpp"

#include <algorithm>
#include <limits>

#include "base/encoding.hpp"

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

constexpr std::uint64_t min_ttl_seconds = 60;
constexpr std::uint64_t max_ttl_seconds = 86'400;

/// What a journal can grow by without a new job: each job learns of its prompt and its picture,
/// and grants and tombstones fill up.
constexpr std::size_t room_for_updates =
    max_journal_jobs * 512 + max_journal_grants * 1024 + max_journal_tombstones * 96;

// Stops at the largest number, since wrapping to 0 would let an old copy match again.
ImageResult<> raise_revision(Job& job) {
  if (job.revision == std::numeric_limits<std::uint64_t>::max()) return fail(JournalInvalid);
  ++job.revision;
  return {};
}

/// Gives every job the state that `next_state` names; those that change get the next revision.
ImageResult<> move_jobs(Snapshot& snapshot, std::invocable<const Job&> auto next_state) {
  for (auto& [id, job] : snapshot.jobs) {
    const JobState state = next_state(job);
    if (state == job.state) continue;
    job.state = state;
    if (const auto raised = raise_revision(job); !raised) return raised;
  }
  return {};
}

const Job* job_with_key(const Snapshot& snapshot, const Binding& binding, std::string_view key) {
  for (const auto& [id, job] : snapshot.jobs) {
    if (job.binding == binding && job.key == key) return &job;
  }
  return nullptr;
}

const ImageGrant* lasting_grant(const Snapshot& snapshot, const Job& job, UnixSeconds now) {
  const ImageGrant* grant = snapshot.grant_of(job.binding);
  return grant && grant->lasts(now) ? grant : nullptr;
}

/// A tombstone does not name its grant, only that grant's end. Going by the time alone would keep
/// those of a revoked grant without an end for ever.
void drop_needless_tombstones(Snapshot& snapshot, UnixSeconds now) {
  std::erase_if(snapshot.tombstones, [&](const auto& tombstone) {
    // Any lasting grant with the same end keeps the tombstone. With grants ending at 900 and 2000,
    // one marked 900 goes once the first no longer lasts.
    return std::ranges::none_of(snapshot.grants, [&](const auto& entry) {
      return entry.second.lasts(now) && entry.second.expires_at == tombstone.second;
    });
  });
}

void drop_needless_grants(Snapshot& snapshot, UnixSeconds now) {
  std::erase_if(snapshot.grants, [&](const auto& entry) {
    const ImageGrant& grant = entry.second;
    return !grant.lasts(now) && std::ranges::none_of(snapshot.jobs, [&](const auto& job) {
      return job.second.binding == grant.binding;
    });
  });
}

}  // namespace

ImageResult<Job> insert_job(Snapshot& snapshot, JobRequest request, UnixSeconds now) {
  Job job{.id = new_uuid(),
          .binding = std::move(request.binding),
          .key = std::move(request.key),
          .spec = std::move(request.spec),
          .workflow = std::move(request.workflow),
          .expires_at = now + request.ttl_seconds};
  if (!is_valid(job) || request.ttl_seconds < min_ttl_seconds ||
      request.ttl_seconds > max_ttl_seconds) {
    return fail(InputInvalid);
  }
  // A swept job is no longer in `jobs`, so only its tombstone tells that the key was used.
  if (snapshot.tombstones.contains(job_identity_key(job.binding, job.key))) return fail(JobExpired);
  if (const Job* earlier = job_with_key(snapshot, job.binding, job.key)) {
    // Lets a request be repeated: the same key with the same content gives the stored job, whose
    // expiry stays as it was even if the new TTL differs.
    if (earlier->spec != job.spec || earlier->workflow != job.workflow) return fail(JobConflict);
    return *earlier;
  }
  // Goes in before the size is measured, so that the limits count this job too.
  snapshot.jobs.emplace(job.id, job);
  // A write that is too large closes the store, and with it the clean-up that would make room.
  if (snapshot.jobs.size() > max_journal_jobs ||
      serialize_snapshot(snapshot).size() > max_journal_bytes - room_for_updates) {
    return fail(JournalInvalid);
  }
  return job;
}

ImageResult<Job> replace_job(Snapshot& snapshot, Job job) {
  const auto found = snapshot.jobs.find(job.id);
  if (found == snapshot.jobs.end()) return fail(JobUnavailable);
  Job& stored = found->second;
  if (stored.revision != job.revision || stored.binding != job.binding) return fail(JobConflict);
  // Raised on the copy, so a failure leaves the stored job alone. Of two copies read at revision
  // 4, the first stores 5 and the second then fails with `JobConflict`.
  if (const auto raised = raise_revision(job); !raised) return fail(raised);
  stored = job;
  return job;
}

JobState state_after_cancel(JobState state) {
  switch (state) {
    // Ends at once, while the three states below only ask for the cancellation. Other states stay
    // as they are, so a second cancel changes nothing.
    case JobState::Queued: return JobState::Cancelled;
    case JobState::Submitting:
    case JobState::Pending:
    case JobState::Running: return JobState::CancelRequested;
    default: return state;
  }
}

ImageResult<> abandon_submissions(Snapshot& snapshot) {
  return move_jobs(snapshot, [](const Job& job) {
    return job.state == JobState::Submitting ? JobState::Unknown : job.state;
  });
}

ImageResult<> insert_grant(Snapshot& snapshot, const ImageGrant& grant, UnixSeconds now) {
  if (!is_valid(grant) || !grant.lasts(now)) return fail(InputInvalid);
  // Leaves a stored grant as it is, so inserting an equal one again succeeds and a different one
  // for the same binding is a conflict.
  const auto [entry, is_new] = snapshot.grants.try_emplace(binding_key(grant.binding), grant);
  if (!is_new && entry->second != grant) return fail(JobConflict);
  if (snapshot.grants.size() > max_journal_grants) return fail(JournalInvalid);
  return {};
}

ImageResult<> deactivate_grant(Snapshot& snapshot, const Binding& binding) {
  const auto found = snapshot.grants.find(binding_key(binding));
  if (found == snapshot.grants.end()) return fail(JobUnavailable);
  found->second.active = false;
  return move_jobs(snapshot, [&](const Job& job) {
    if (job.binding != binding) return job.state;
    // A job that holds capacity is asked to stop even where `state_after_cancel` would keep its
    // state.
    return job.holds_capacity() ? JobState::CancelRequested : state_after_cancel(job.state);
  });
}

ImageResult<> deactivate_all_grants(Snapshot& snapshot) {
  for (auto& [key, grant] : snapshot.grants) grant.active = false;
  return move_jobs(snapshot, [](const Job& job) {
    // Unlike `deactivate_grant`, this leaves jobs that are past the queue to carry on.
    return job.state == JobState::Queued ? JobState::Cancelled : job.state;
  });
}

JobIds list_removable_jobs(const Snapshot& snapshot, UnixSeconds now) {
  JobIds ids;
  for (const auto& [id, job] : snapshot.jobs) {
    if (job.holds_capacity()) continue;
    if (now >= job.expires_at || !lasting_grant(snapshot, job, now)) ids.insert(id);
  }
  return ids;
}

ImageResult<> sweep_snapshot(Snapshot& snapshot, UnixSeconds now) {
  // Order counts here. Old tombstones go first, so that the limit below counts only those still
  // needed, and grants go last, as a grant is kept while a job names its binding.
  drop_needless_tombstones(snapshot, now);
  for (const std::string& id : list_removable_jobs(snapshot, now)) {
    const Job job = std::move(snapshot.jobs.extract(id).mapped());
    if (const ImageGrant* grant = lasting_grant(snapshot, job, now)) {
      snapshot.tombstones[job_identity_key(job.binding, job.key)] = grant->expires_at;
    }
  }
  if (snapshot.tombstones.size() > max_journal_tombstones) return fail(JournalInvalid);
  drop_needless_grants(snapshot, now);
  return {};
}

}  // namespace brisal_connector_core

// Valid records of the image journal, for tests to change in the one respect that they are about.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/encoding.hpp"
#include "image_jobs/journal/snapshot.hpp"
#include "image_jobs/workflow/workflow.hpp"

namespace brisal_connector_core {

inline constexpr UnixSeconds sample_now = 1'800'000'000;
inline const std::string sample_digest(64, 'd');
inline const Binding sample_binding{"connector", "site", "shop", "grant", 1};
inline const Binding other_binding{"connector", "site", "blog", "grant", 1};
inline const TextToImageSpec sample_spec{"a lighthouse", "", 64, 64, 7, 4};
inline const ImageWorkflow sample_workflow{"model", CheckpointNames{"sd.safetensors"},
                                           std::string(64, 'a')};

/// With what its state needs and no more, and an hour to live.
inline Job sample_job(JobState state, const Binding& binding = sample_binding) {
  using enum JobState;
  Job job{.id = new_uuid(),
          .binding = binding,
          .key = new_uuid(),
          .spec = sample_spec,
          .workflow = sample_workflow.revision,
          .state = state,
          .expires_at = sample_now + 3600};
  if (state != Queued) job.endpoint = sample_digest;
  if (state != Queued && state != Submitting) job.prompt_id = new_uuid();
  if (state == Ready) job.outputs = {{"brisal-" + job.id + "_00001_.png"}};
  return job;
}

/// Lasts for a day.
inline ImageGrant sample_grant(const Binding& binding = sample_binding) {
  return {binding, sample_workflow.revision, sample_digest, sample_now + 86'400, true};
}

inline Snapshot snapshot_of(const std::vector<Job>& jobs,
                            const std::vector<ImageGrant>& grants = {}) {
  Snapshot snapshot;
  for (const Job& job : jobs) snapshot.jobs[job.id] = job;
  for (const ImageGrant& grant : grants) snapshot.grants[binding_key(grant.binding)] = grant;
  return snapshot;
}

/// The code that a site or the window would be told, or "ok".
template <class T>
std::string_view code_of(const ImageResult<T>& result) {
  return result ? "ok" : image_error_code_str(result.error());
}

}  // namespace brisal_connector_core

// What the journal knows of image work: jobs, grants, and the binding that says whose they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.hpp"
#include "base/record.hpp"
#include "image_jobs/error.hpp"

namespace brisal_connector_core {

/// Whole seconds since 1970.
using UnixSeconds = std::uint64_t;

[[nodiscard]] inline UnixSeconds unix_seconds(const Clock& clock) {
  return static_cast<UnixSeconds>(clock.now_unix());
}

inline constexpr std::uint32_t min_image_edge = 64;
inline constexpr std::uint32_t max_image_edge = 2048;
inline constexpr std::size_t max_picture_bytes = std::size_t{20} * 1024 * 1024;
inline constexpr std::uint64_t max_compute_ms = 86'400'000;

struct Binding {
  std::string connector;
  std::string site;
  std::string product;
  std::string grant;
  std::uint64_t grant_revision = 0;

  bool operator==(const Binding&) const = default;
  static constexpr RecordRules rules{.closed = true};
};
BOOST_DESCRIBE_STRUCT(Binding, (), (connector, site, product, grant, grant_revision))

struct TextToImageSpec {
  std::string prompt;
  std::string negative_prompt;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t seed = 0;
  std::uint16_t steps = 0;

  bool operator==(const TextToImageSpec&) const = default;
  static constexpr RecordRules rules{.closed = true};
};
BOOST_DESCRIBE_STRUCT(TextToImageSpec, (), (prompt, negative_prompt, width, height, seed, steps))

struct OutputRef {
  std::string filename;

  bool operator==(const OutputRef&) const = default;
  static constexpr RecordRules rules{.closed = true};
};
BOOST_DESCRIBE_STRUCT(OutputRef, (), (filename))

BOOST_DEFINE_ENUM_CLASS(JobState, Queued, Submitting, Pending, Running, Ready, Failed,
                        CancelRequested, Cancelled, Unknown)

struct Job {
  std::string id;
  /// Rises by one with every stored change, which must present the revision that it read.
  std::uint64_t revision = 0;
  Binding binding;
  /// Chosen by the site; with `binding` it makes a repeated request find the same job.
  std::string key;
  TextToImageSpec spec;
  /// The revision of the workflow that the job was accepted for.
  std::string workflow;
  JobState state = JobState::Queued;
  UnixSeconds expires_at = 0;
  /// The digest of the address of the ComfyUI server that was given the job.
  std::optional<std::string> endpoint;
  std::optional<std::string> prompt_id;
  std::vector<OutputRef> outputs;
  bool cancel_dispatched = false;
  /// ComfyUI has let go of the job, but its outcome is unknown.
  bool execution_ended = false;
  std::optional<std::uint64_t> compute_ms;

  /// Whether the job is, or may be, at work on the machine.
  [[nodiscard]] bool holds_capacity() const;

  bool operator==(const Job&) const = default;
  static constexpr RecordRules rules{.defaulted = "cancel_dispatched execution_ended",
                                     .omitted_when_empty = "compute_ms",
                                     .closed = true};
};
BOOST_DESCRIBE_STRUCT(Job, (),
                      (id, revision, binding, key, spec, workflow, state, expires_at, endpoint,
                       prompt_id, outputs, cancel_dispatched, execution_ended, compute_ms))

/// A site's permission to run jobs with one workflow on one ComfyUI server.
struct ImageGrant {
  Binding binding;
  std::string workflow;
  std::string endpoint;
  UnixSeconds expires_at = 0;
  bool active = false;

  /// Neither revoked nor expired.
  [[nodiscard]] bool lasts(UnixSeconds now) const { return active && now < expires_at; }

  bool operator==(const ImageGrant&) const = default;
  static constexpr RecordRules rules{.closed = true};
};
BOOST_DESCRIBE_STRUCT(ImageGrant, (), (binding, workflow, endpoint, expires_at, active))

/// A job as a site and the window are told of it.
struct JobStatus {
  std::string id;
  std::uint64_t revision = 0;
  JobState state = JobState::Queued;
  UnixSeconds expires_at = 0;
  std::uint64_t outputs = 0;

  bool operator==(const JobStatus&) const = default;
};
BOOST_DESCRIBE_STRUCT(JobStatus, (), (id, revision, state, expires_at, outputs))

struct JobSummary {
  JobStatus job;
  std::string product;
  bool holds_capacity = false;
};
BOOST_DESCRIBE_STRUCT(JobSummary, (), (job, product, holds_capacity))

/// A grant in force, as a site and the window are told of it.
struct ConfirmedGrant {
  std::string grant;
  std::uint64_t grant_revision = 0;
  std::string product;
  std::string workflow_revision;
  std::string model;
  UnixSeconds expires_at = 0;
};
BOOST_DESCRIBE_STRUCT(ConfirmedGrant, (),
                      (grant, grant_revision, product, workflow_revision, model, expires_at))

[[nodiscard]] JobStatus status_of(const Job& job);

/// 1 to 80 ASCII letters, digits, underscores and hyphens.
[[nodiscard]] bool is_identifier(std::string_view text);
/// A SHA-256 in lower-case hexadecimal.
[[nodiscard]] bool is_digest(std::string_view text);
/// What ComfyUI is told to begin the name of this job's picture with.
[[nodiscard]] std::string output_name_prefix(std::string_view job_id);
/// The name under which ComfyUI saves the picture of this job: "brisal-ID_00001_.png".
[[nodiscard]] bool is_output_png_name(std::string_view name, std::string_view job_id);

[[nodiscard]] ImageResult<> validate_binding(const Binding& binding);
[[nodiscard]] ImageResult<Binding> new_binding(std::string connector, std::string site,
                                               std::string product, std::string grant,
                                               std::uint64_t grant_revision);
/// The limits that hold for every recipe.
[[nodiscard]] ImageResult<> validate_image_spec(const TextToImageSpec& spec);

/// Whether the journal may hold the record.
[[nodiscard]] bool is_valid(const Job& job);
[[nodiscard]] bool is_valid(const ImageGrant& grant);

/// The name under which the journal files the grant of a binding.
[[nodiscard]] std::string binding_key(const Binding& binding);
/// What no two jobs share, and what a removed job's tombstone is filed under.
[[nodiscard]] std::string job_identity_key(const Binding& binding, std::string_view key);

}  // namespace brisal_connector_core

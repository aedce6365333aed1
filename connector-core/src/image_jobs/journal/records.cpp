/*
 * Decides which jobs and grants the journal may hold, and derives the names and keys that belong
 * to them. The two `is_valid` functions join the small checks here, and `state_fits_fields` ties a
 * job's state to its optional fields. Keys are digests of JSON text, so a change to any field of a
 * binding, its revision included, gives a different key.
 */
#include "image_jobs/journal/records.hpp"

#include <algorithm>

#include "base/crypto.hpp"
#include "base/encoding.hpp"
#include "base/text.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::size_t max_identifier_bytes = 80;
constexpr std::size_t max_output_name_bytes = 100;
constexpr std::size_t max_prompt_chars = 32'000;
constexpr std::size_t max_negative_prompt_chars = 4'000;
constexpr std::uint32_t edge_multiple = 16;
constexpr std::uint32_t max_seed = 2'147'483'647;
constexpr std::uint16_t max_steps = 50;

bool is_prompt_text(std::string_view text, std::size_t max_chars) {
  return count_chars(text) <= max_chars && !text.contains('\0');
}

// Edges run from 64 to 2048 in steps of 16: 1008 is 63 times 16 and passes, 1000 leaves 8 over and
// fails.
bool is_edge(std::uint32_t pixels) {
  return pixels >= min_image_edge && pixels <= max_image_edge && pixels % edge_multiple == 0;
}

// The rules run one way: a `Submitting` job needs an endpoint, but having one does not rule out
// other states.
bool state_fits_fields(const Job& job) {
  using enum JobState;
  const auto in = [&](auto... states) { return ((job.state == states) || ...); };
  if (in(Submitting) && !job.endpoint) return false;
  if (in(Pending, Running, Ready) && !job.prompt_id) return false;
  if (job.execution_ended && !(in(Unknown) && job.prompt_id)) return false;
  if (job.compute_ms && !in(Ready, Failed, Cancelled)) return false;
  // Exactly one output when `Ready`, none otherwise, so `is_valid` need only look at the first.
  return job.outputs.size() == (in(Ready) ? 1 : 0);
}

}  // namespace

// `Submitting`, `Pending`, `Running`, `CancelRequested` and `Unknown` hold capacity until
// `execution_ended` is set, which a valid job can have only in `Unknown`.
bool Job::holds_capacity() const {
  using enum JobState;
  const bool at_rest = state == Queued || state == Ready || state == Failed || state == Cancelled;
  return !at_rest && !execution_ended;
}

JobStatus status_of(const Job& job) {
  return {job.id, job.revision, job.state, job.expires_at, job.outputs.size()};
}

bool is_identifier(std::string_view text) {
  const auto allowed = [](char c) { return is_ascii_alphanumeric(c) || c == '_' || c == '-'; };
  return !text.empty() && text.size() <= max_identifier_bytes && std::ranges::all_of(text, allowed);
}

// Two digits for each of the 32 bytes, so 64 in all.
bool is_digest(std::string_view text) { return is_lower_hex(text, 2 * Sha256Digest().size()); }

std::string output_name_prefix(std::string_view job_id) { return "brisal-" + std::string(job_id); }

// "brisal-ID_00001_.png" loses "brisal-ID_" and then "_.png", which leaves "00001". The prefix
// goes first so that one underscore cannot serve both ends: "brisal-ID_.png" leaves ".png" and
// fails.
bool is_output_png_name(std::string_view name, std::string_view job_id) {
  const std::string prefix = output_name_prefix(job_id) + "_";
  constexpr std::string_view suffix = "_.png";
  if (name.size() > max_output_name_bytes || !name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  if (!name.ends_with(suffix)) return false;
  name.remove_suffix(suffix.size());
  return !name.empty() && std::ranges::all_of(name, is_ascii_digit);
}

// A revision of 0 is the default of an unfilled binding and is refused.
ImageResult<> validate_binding(const Binding& binding) {
  const bool valid = is_identifier(binding.connector) && is_identifier(binding.site) &&
                     is_identifier(binding.product) && is_identifier(binding.grant) &&
                     binding.grant_revision != 0;
  if (!valid) return fail(ImageErrorCode::InputInvalid);
  return {};
}

ImageResult<Binding> new_binding(std::string connector, std::string site, std::string product,
                                 std::string grant, std::uint64_t grant_revision) {
  Binding binding{std::move(connector), std::move(site), std::move(product), std::move(grant),
                  grant_revision};
  if (const auto valid = validate_binding(binding); !valid) return fail(valid);
  return binding;
}

// The prompt must hold more than blanks, though it is stored untrimmed; the negative prompt may be
// empty.
ImageResult<> validate_image_spec(const TextToImageSpec& spec) {
  const bool valid = !trim(spec.prompt).empty() && is_prompt_text(spec.prompt, max_prompt_chars) &&
                     is_prompt_text(spec.negative_prompt, max_negative_prompt_chars) &&
                     is_edge(spec.width) && is_edge(spec.height) && spec.seed <= max_seed &&
                     spec.steps >= 1 && spec.steps <= max_steps;
  if (!valid) return fail(ImageErrorCode::InputInvalid);
  return {};
}

// A prompt id requires an endpoint, so `Pending`, `Running` and `Ready` jobs have both.
bool is_valid(const Job& job) {
  return is_canonical_uuid(job.id) && validate_binding(job.binding) &&
         validate_image_spec(job.spec) && is_identifier(job.key) && is_digest(job.workflow) &&
         (!job.endpoint || is_digest(*job.endpoint)) &&
         (!job.prompt_id || (is_canonical_uuid(*job.prompt_id) && job.endpoint)) &&
         job.compute_ms.value_or(0) <= max_compute_ms && state_fits_fields(job) &&
         (job.outputs.empty() || is_output_png_name(job.outputs.front().filename, job.id));
}

// Neither `active` nor the current time matters here: a revoked or expired grant is still a valid
// record.
bool is_valid(const ImageGrant& grant) {
  return validate_binding(grant.binding) && is_digest(grant.workflow) &&
         is_digest(grant.endpoint) && grant.expires_at != 0;
}

std::string binding_key(const Binding& binding) { return sha256_hex(encode_json(binding)); }

// The JSON array keeps binding and key apart, so the same key under two bindings names two jobs.
std::string job_identity_key(const Binding& binding, std::string_view key) {
  return sha256_hex(write_json(JsonArray{to_json(binding), key}));
}

}  // namespace brisal_connector_core

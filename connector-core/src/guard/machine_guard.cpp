/*
 * Decides when image jobs may take the machine, and tells text work when to stand back. The text
 * counters are only read here; `TextAdmission`, a friend, has access to them. An image start that
 * finds chats admitted or waiting can leave a deadline in `start_waits_`, and while one is live
 * `image_gate` holds. No timer runs: deadlines and time-outs are compared with the clock whenever
 * somebody asks.
 */
#include "guard/machine_guard.hpp"

#include <algorithm>
#include <utility>

namespace brisal_connector_core {
namespace {

constexpr Duration check_patience = 60s;
/// A check or review that never settles must not starve background text for good.
constexpr Duration episode_patience = 900s;

LoadKind load_kind(bool text, bool image) {
  if (text) return image ? LoadKind::Both : LoadKind::Text;
  return image ? LoadKind::Image : LoadKind::Idle;
}

}  // namespace

void MachineGuard::note_check_start() {
  // A repeated call during a check keeps the first start time, so it cannot put off the time-out.
  if (check_state_ != ImageCheckState::Checking) {
    check_started_ = clock_.now();
    image_idle_ = false;
  }
  // Set once and cleared only by `reset_check`, so alternating checks and reviews share one limit
  // of 900 seconds.
  if (!episode_started_) episode_started_ = clock_.now();
  check_state_ = ImageCheckState::Checking;
  check_reason_.reset();
}

void MachineGuard::reset_check() {
  check_state_ = ImageCheckState::Ready;
  check_reason_.reset();
  episode_started_.reset();
  image_idle_ = true;
}

void MachineGuard::require_review(std::string_view reason) {
  check_state_ = ImageCheckState::NeedsReview;
  check_reason_ = parse_enum<ImageCheckReason>(reason);
  // Only a snapshot reports a time-out.
  if (!check_reason_ || check_reason_ == ImageCheckReason::ImageCheckTimeout) {
    check_reason_ = ImageCheckReason::ImageJobUnavailable;
  }
  if (!episode_started_) episode_started_ = clock_.now();
}

void MachineGuard::load_journal_jobs(const JobIds& active, JobIds queued) {
  active_image_jobs_.insert(active.begin(), active.end());
  queued_image_jobs_ = std::move(queued);
  image_idle_ = true;
}

bool MachineGuard::adopt_active_jobs(const JobIds& active) {
  // Refused before anything is changed, so the guard's own set stays as it was.
  if (!active.empty() && text_background_ != 0) return false;
  if (active_image_jobs_.empty()) active_image_jobs_ = active;
  // With job a holding the machine, a store that reports a gives true; one that reports b, or no
  // job at all, gives false.
  return active_image_jobs_ == active;
}

void MachineGuard::set_queued_jobs(JobIds queued) {
  queued_image_jobs_ = std::move(queued);
  drop_stale_waits();
}

ImageStartVerdict MachineGuard::admit_image_start(std::string_view job, ImageStart start) {
  using enum ImageStartVerdict;
  // Comes before the look at the active jobs, so during a check or review even the job that holds
  // the machine is refused unless it ignores the check.
  if (!start.ignore_check && check_is_unsettled()) return Refused;
  // Asking again for the running job is harmless and gives `Admitted`; another job is refused
  // rather than made to wait.
  if (!active_image_jobs_.empty()) return active_image_jobs_.contains(job) ? Admitted : Refused;

  const std::string id(job);
  if (start.rush || (text_admitted_ == 0 && text_waiting_ == 0)) {
    active_image_jobs_.insert(id);
    queued_image_jobs_.erase(id);
    start_waits_.erase(id);
    return Admitted;
  }
  drop_stale_waits();
  // Only a queued job with a positive wait gets a deadline, and each such call renews it. Asked at
  // second 100 with a wait of 30, it counts until just before second 130. The verdict is `Waiting`
  // either way.
  if (start.wait > Duration::zero() && queued_image_jobs_.contains(id)) {
    start_waits_[id] = clock_.now() + start.wait;
  }
  return Waiting;
}

void MachineGuard::forget_job(std::string_view job) {
  const std::string id(job);
  active_image_jobs_.erase(id);
  start_waits_.erase(id);
}

bool MachineGuard::image_gate() const {
  return !check_is_unsettled() && waiting_image_starts() > 0;
}

std::optional<ImagePriority> MachineGuard::image_priority() const {
  if (!active_image_jobs_.empty()) return ImagePriority::ResourceImageRunning;
  const bool young_check = check_state_ == ImageCheckState::Checking && !check_is_overdue();
  // Outlasts the 60 seconds of a single check: one that hangs from second 0 still holds background
  // text back until second 900, unless `image_idle_` becomes true first.
  const bool young_episode =
      !image_idle_ && episode_started_ && clock_.now() - *episode_started_ < episode_patience;
  if (young_check || young_episode) return ImagePriority::ImageRecovery;
  return std::nullopt;
}

MachineGuardSnapshot MachineGuard::snapshot() const {
  const bool imaging = !active_image_jobs_.empty();
  const bool overdue = check_is_overdue();
  // An overdue check is only reported as needing review; `check_state_` stays `Checking`, so image
  // starts are still refused as unsettled.
  const auto check = overdue ? ImageCheckState::NeedsReview : check_state_;
  // However many image jobs are active, they add one to `active`: two chats and three jobs give 3.
  // `queued` counts chats alone.
  return {
      .active = text_admitted_ + (imaging ? 1U : 0U),
      .queued = text_waiting_,
      .kind = load_kind(text_admitted_ > 0, imaging),
      .text = {text_admitted_, text_waiting_},
      .image = {static_cast<std::uint32_t>(active_image_jobs_.size()),
                static_cast<std::uint32_t>(queued_image_jobs_.size())},
      .image_recovery = check == ImageCheckState::Checking,
      .image_start_waiting = waiting_image_starts(),
      .image_store_reopened = store_reopened_,
      .image_check = check,
      .image_check_reason = overdue ? ImageCheckReason::ImageCheckTimeout : check_reason_,
  };
}

bool MachineGuard::check_is_unsettled() const {
  return check_state_ == ImageCheckState::Checking || check_state_ == ImageCheckState::NeedsReview;
}

bool MachineGuard::check_is_overdue() const {
  return check_state_ == ImageCheckState::Checking &&
         clock_.now() - check_started_ >= check_patience;
}

// Expired entries can stay in the map until `drop_stale_waits` runs, so the size of the map would
// count too many.
std::uint32_t MachineGuard::waiting_image_starts() const {
  return static_cast<std::uint32_t>(std::ranges::count_if(
      start_waits_, [this](const auto& wait) { return is_live_wait(wait.first, wait.second); }));
}

bool MachineGuard::is_live_wait(std::string_view job, Instant deadline) const {
  return queued_image_jobs_.contains(job) && deadline > clock_.now();
}

void MachineGuard::drop_stale_waits() {
  std::erase_if(start_waits_,
                [this](const auto& wait) { return !is_live_wait(wait.first, wait.second); });
}

}  // namespace brisal_connector_core

// The arbiter between chat and image work, which share one machine. For the network thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/clock.hpp"
#include "base/record.hpp"

namespace brisal_connector_core {

BOOST_DEFINE_ENUM_CLASS(ImageCheckState, Off, Checking, Ready, NeedsReview)
BOOST_DEFINE_ENUM_CLASS(ImageCheckReason, ImageJournalLocked, ImageJournalInvalid,
                        ImageJobUnavailable, ImageModelChanged, ImageCheckTimeout)
BOOST_DEFINE_ENUM_CLASS(LoadKind, Idle, Text, Image, Both)
/// Why background text has to stand back.
BOOST_DEFINE_ENUM_CLASS(ImagePriority, ResourceImageRunning, ImageRecovery)

struct WorkLoad {
  std::uint32_t active = 0;
  std::uint32_t queued = 0;
  bool operator==(const WorkLoad&) const = default;
};
BOOST_DESCRIBE_STRUCT(WorkLoad, (), (active, queued))

/// As JSON, this is the `load` object of the status.
struct MachineGuardSnapshot {
  /// Admitted chats, and one more while an image job holds the machine.
  std::uint32_t active = 0;
  std::uint32_t queued = 0;
  LoadKind kind = LoadKind::Idle;
  WorkLoad text;
  WorkLoad image;
  bool image_recovery = false;
  std::uint32_t image_start_waiting = 0;
  bool image_store_reopened = false;
  ImageCheckState image_check = ImageCheckState::Off;
  std::optional<ImageCheckReason> image_check_reason;

  static constexpr RecordRules rules{.omitted_when_empty = "image_check_reason"};
  bool operator==(const MachineGuardSnapshot&) const = default;
};
BOOST_DESCRIBE_STRUCT(MachineGuardSnapshot, (),
                      (active, queued, kind, text, image, image_recovery, image_start_waiting,
                       image_store_reopened, image_check, image_check_reason))

using JobIds = std::set<std::string, std::less<>>;

struct ImageStart {
  /// Starts although chats are admitted or waiting.
  bool rush = false;
  /// Starts although the image check is running or needs a review.
  bool ignore_check = false;
  /// For how long a start that has to wait makes background chats unload their model.
  Duration wait = {};
};

enum class ImageStartVerdict { Admitted, Waiting, Refused };

class MachineGuard {
 public:
  explicit MachineGuard(const Clock& clock = system_clock()) : clock_(clock) {}
  MachineGuard(const MachineGuard&) = delete;
  MachineGuard& operator=(const MachineGuard&) = delete;

  void note_check_start();
  /// The check has finished, and images are ready.
  void reset_check();
  void set_off() { check_state_ = ImageCheckState::Off; }
  /// Takes the code of the image error that caused it.
  void require_review(std::string_view reason);
  void mark_reopened() { store_reopened_ = true; }

  /// Takes what a journal on disk says, before its store is open.
  void load_journal_jobs(const JobIds& active, JobIds queued);
  /// Takes the running jobs of a store that is being opened. False when they contradict the jobs
  /// that hold the machine already, or would run beside background text.
  [[nodiscard]] bool adopt_active_jobs(const JobIds& active);
  void set_queued_jobs(JobIds queued);
  [[nodiscard]] ImageStartVerdict admit_image_start(std::string_view job, ImageStart start = {});
  void forget_job(std::string_view job);

  /// Whether an image start is waiting for text work to drain.
  [[nodiscard]] bool image_gate() const;
  [[nodiscard]] std::optional<ImagePriority> image_priority() const;
  [[nodiscard]] MachineGuardSnapshot snapshot() const;

 private:
  friend class TextAdmission;

  [[nodiscard]] bool check_is_unsettled() const;
  [[nodiscard]] bool check_is_overdue() const;
  [[nodiscard]] std::uint32_t waiting_image_starts() const;
  [[nodiscard]] bool is_live_wait(std::string_view job, Instant deadline) const;
  void drop_stale_waits();

  const Clock& clock_;
  Instant check_started_;
  /// When the current run of checks and open reviews began.
  std::optional<Instant> episode_started_;
  JobIds active_image_jobs_;
  JobIds queued_image_jobs_;
  std::map<std::string, Instant, std::less<>> start_waits_;
  std::uint32_t text_admitted_ = 0;
  std::uint32_t text_waiting_ = 0;
  std::uint32_t text_background_ = 0;
  /// The guard knows which image jobs exist.
  bool image_idle_ = false;
  bool store_reopened_ = false;
  ImageCheckState check_state_ = ImageCheckState::Off;
  std::optional<ImageCheckReason> check_reason_;
};

}  // namespace brisal_connector_core

// Keeps the paired site informed, and learns from its replies how the pairing stands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/heartbeat_schedule.hpp"
#include "runtime/token_rotation.hpp"
#include "site/wordpress.hpp"

namespace brisal_connector_core {

struct ConnectorRuntime;

/// How the calls to the site have gone in this run.
struct SiteContact {
  std::optional<std::int64_t> last_heartbeat_at;
  std::optional<std::string> last_error;
  std::optional<std::uint64_t> next_retry_in_secs;
};

class Heartbeat {
 public:
  explicit Heartbeat(ConnectorRuntime& runtime);

  [[nodiscard]] const SiteContact& contact() const { return contact_; }
  [[nodiscard]] HeartbeatSchedule& schedule() { return schedule_; }

  /// Runs a round whenever one is due, and rotates the tokens when the site asks. Never ends.
  Task<> run();
  /// One round out of turn. The first of a new pairing sets the schedule going.
  Task<SiteResult<>> heartbeat_round();

  /// Forgets the pairing so far. `reason` is the site's code, when it was the one to end it.
  void reset(std::optional<std::string> reason = {});
  /// Tells the site that the connector is going offline. No round follows it.
  Task<> say_farewell();

 private:
  Task<> scheduled_round();
  Task<SiteResult<HeartbeatResponse>> exchange();
  Task<SiteResult<HeartbeatResponse>> send_status_report(const SiteConfig& site,
                                                         StatusReport& report);
  Task<> note_acceptance(const SiteConfig& site, const HeartbeatResponse& reply, bool reachable);
  void note_failure(const SiteError& error);

  ConnectorRuntime& runtime_;
  SiteContact contact_;
  HeartbeatSchedule schedule_;
  TokenRotation rotation_;
  bool stopping_ = false;
};

}  // namespace brisal_connector_core

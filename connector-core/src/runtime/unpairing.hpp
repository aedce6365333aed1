// The end of a pairing, and the clean-up that is tried again until nothing of it is left.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/record.hpp"
#include "config/site_config.hpp"
#include "endpoint/backoff.hpp"
#include "runtime/alarm.hpp"
#include "site/errors.hpp"

namespace brisal_connector_core {

struct ConnectorRuntime;

/// Each step is true when it is done or was not needed.
struct CleanupStatus {
  bool wordpress_notified = false;
  bool provisioning_deleted = false;
  bool secrets_removed = false;
  bool complete = false;

  bool operator==(const CleanupStatus&) const = default;
};
BOOST_DESCRIBE_STRUCT(CleanupStatus, (),
                      (wordpress_notified, provisioning_deleted, secrets_removed, complete))

// These two take the connection lock.

/// Ends the pairing at the user's wish. All false when that could not even be saved; the site is
/// shut out nonetheless.
Task<CleanupStatus> unpair(ConnectorRuntime& runtime);
/// One status for each site that had a step pending.
Task<std::vector<CleanupStatus>> retry_cleanup(ConnectorRuntime& runtime);

/// Ends the pairing at the site's word, and leaves the clean-up to `CleanupRetry`.
Task<> accept_revocation(ConnectorRuntime& runtime, std::string host_key, SiteError error);

/// Shuts the site out at once, then saves it as revoked with these steps pending.
Task<> record_site_unpaired(ConnectorRuntime& runtime, std::string host_key, PendingCleanup steps,
                            std::optional<std::string> reason = {});
/// Hold the connection lock, but not the round lock.
Task<CleanupStatus> run_pending_cleanup(ConnectorRuntime& runtime, std::string host_key);

[[nodiscard]] bool is_cleanup_pending(const ConnectorRuntime& runtime);

/// Runs the pending steps at the start, when woken, and ever more rarely while they fail.
class CleanupRetry {
 public:
  explicit CleanupRetry(ConnectorRuntime& runtime);

  /// Never ends.
  Task<> run();
  void wake() { alarm_.set(now()); }
  /// To be called after each clean-up, whoever ran it.
  void plan_next();

 private:
  ConnectorRuntime& runtime_;
  Backoff backoff_;
  Alarm alarm_;
};

}  // namespace brisal_connector_core

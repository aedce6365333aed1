// What the running connector knows of its image set-up, apart from the store itself.
#pragma once

#include <optional>
#include <string>

#include "base/sync.hpp"
#include "image_jobs/approval/setup.hpp"
#include "image_jobs/error.hpp"
#include "image_jobs/journal/records.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"

namespace brisal_connector_core {

/// A preview that passed every check, and waits for the user to confirm it.
struct PendingImageApproval {
  ApprovedImageSetup setup;
  std::string host;
  std::string product;
  std::string nonce;
  std::optional<std::string> pairing_id;
  UnixSeconds expires_at = 0;
  UnixSeconds created_at = 0;
  bool replace_model = false;
};

struct ImageState {
  /// Holds `setup.json` and the journal's directory.
  const Path dir;
  std::optional<ApprovedImageSetup> setup = {};
  /// Why the last image check asked for a review.
  std::optional<ImageErrorCode> error = {};
  std::optional<PendingImageApproval> pending = {};
  /// The journal's writer lock, from the start's look at the journal until the check that follows
  /// hands it to the store or lets it go. Asked for again, it could be refused.
  std::optional<File> writer_lock = {};
  /// From the request of an image check until its run ends.
  bool check_running = false;
  /// Held by whoever may open and publish the store. Wait for it only after the connection lock.
  AsyncMutex check_gate = {};
};

}  // namespace brisal_connector_core

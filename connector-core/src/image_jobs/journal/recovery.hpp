// The one way to open the journal for writing, which mends what an interrupted run left behind.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "image_jobs/journal/journal.hpp"

namespace brisal_connector_core {

/// Takes over only a store that has no marker, or this installation's for this directory.
struct AutomaticRecovery {};

/// Takes over any connector's store, provided that it is still as the user reviewed it, and keeps
/// a backup.
struct ConfirmedRecovery {
  /// The `store_fingerprint` that the user was shown.
  std::string fingerprint;
};

using RecoveryMode = std::variant<AutomaticRecovery, ConfirmedRecovery>;

/// Blocks. `installation` is the connector's id. The writer lock that a check of the journal holds
/// already is handed on in `writer_lock`, rather than let go and asked for again.
ImageResult<JournalHandle> recover_image_store(const Path& directory, const RecoveryMode& mode,
                                               std::string_view installation,
                                               std::optional<File> writer_lock = std::nullopt);

}  // namespace brisal_connector_core

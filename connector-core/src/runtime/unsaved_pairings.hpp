// The pairings that have stored a site's secrets and not yet seen the configuration name the site,
// noted in a small file beside config.json. The secret store is the user's, and other homes keep
// their own sites in it, so this note alone tells a start which secrets are its own to remove.
#pragma once

#include <string>

#include "base/task.hpp"
#include "config/config.hpp"
#include "config/secret_store.hpp"
#include "platform/io_result.hpp"
#include "platform/paths.hpp"
#include "runtime/options.hpp"

namespace brisal_connector_core {

/// In the folder of `options.config_path`, which the home's lock keeps to one connector.
[[nodiscard]] Path unsaved_pairings_path(const ConnectorOptions& options);

/// Before a pairing stores its secrets: one that cannot note them must not store them. A note that
/// cannot be read is started afresh, since nothing could be learnt from it.
Task<IoResult<>> note_unsaved_pairing(Path note, std::string host_key);

/// Once the configuration names the site, or its secrets are removed. A failure is only logged: the
/// next start settles the site again.
Task<> forget_unsaved_pairing(Path note, std::string host_key);

/// At a start: removes the secrets of each noted site that the configuration does not name, and
/// keeps noted only those whose removal failed. A note that cannot be read removes nothing.
Task<> remove_unsaved_pairings(SecretStore& store, Path note, const Config& config);

}  // namespace brisal_connector_core

// Pairing with a site, from the confirmed request to the first heartbeat.
#pragma once

#include <optional>
#include <string>

#include "base/record.hpp"
#include "base/task.hpp"
#include "site/errors.hpp"
#include "site/pairing.hpp"

namespace brisal_connector_core {

struct ConnectorRuntime;

struct PairingOutcome {
  std::string host;
  std::string site_name;
  /// False while the site has yet to accept a heartbeat that names the endpoint.
  bool confirmed = false;
  /// What kept the confirmation back.
  std::optional<std::string> last_error;
};
BOOST_DESCRIBE_STRUCT(PairingOutcome, (), (host, site_name, confirmed, last_error))

/// Takes the connection lock. A failure leaves nothing stored but pending clean-up.
Task<PairingResult<PairingOutcome>> pair_site(ConnectorRuntime& runtime, PairingRequest request);

}  // namespace brisal_connector_core

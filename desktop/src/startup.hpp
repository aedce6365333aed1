// The start-up, which the page asks for and then follows until the connector runs or has failed.
#pragma once

#include <optional>

#include "base/record.hpp"
#include "base/secret.hpp"
#include "base/sync.hpp"
#include "runtime/runtime.hpp"

namespace brisal_ai_connector {

using namespace brisal_connector_core;

class Application;

BOOST_DEFINE_ENUM_CLASS(StartupState, Loading, Ready, Failed)

struct StartupStatus {
  StartupState state = StartupState::Loading;
  /// While loading.
  std::optional<StartupPhase> phase = {};
  /// Once failed.
  std::optional<StartError> code = {};
  static constexpr RecordRules rules{.omitted_when_empty = "phase code"};
};
BOOST_DESCRIBE_STRUCT(StartupStatus, (), (state, phase, code))

struct Startup {
  Event begin;
  Watch<StartupStatus> status{{.phase = StartupPhase::Credentials}};
  /// A pairing link that came before the connector ran, or else empty.
  SecretText pending_link;
};

/// Waits for `begin` and starts the connector, once. A failure is recorded, and ends nothing.
Task<> supervise_startup(Application& app);

}  // namespace brisal_ai_connector

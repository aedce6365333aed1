// Everything that the gateway's requests share. For the network thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.hpp"
#include "base/json.hpp"
#include "config/limits.hpp"
#include "e2e/device_keys.hpp"
#include "e2e/replay_cache.hpp"
#include "gateway/auth.hpp"
#include "gateway/model_cache.hpp"
#include "gateway/rate_limiter.hpp"
#include "gateway/request_log.hpp"
#include "guard/machine_guard.hpp"
#include "guard/text_admission.hpp"
#include "image_jobs/store_slot.hpp"
#include "ollama/client.hpp"

namespace brisal_connector_core {

struct RelayTimings {
  Duration total;
  Duration idle;
  Duration first_token;
  /// After this long without a line, an empty one keeps the tunnel from closing the stream.
  Duration keep_alive = 15s;
  Duration queue_wait;
  Duration body_read = 30s;

  [[nodiscard]] static RelayTimings from_limits(const Limits& limits);
};

enum class OllamaReachability { Unknown, Up, Down };

/// It must outlive the server that `start_gateway` gives.
struct GatewayState {
  /// Clamps the limits. The timings follow from them, unless a test brings its own.
  GatewayState(std::string id, Limits configured, OllamaClient client,
               const Clock& time = system_clock(), std::optional<RelayTimings> own_timings = {});

  /// The public name under which requests may arrive, besides the loopback ones.
  void set_tunnel_host(std::optional<std::string_view> host);
  /// Makes the next chat probe Ollama first, and gives the error to answer with.
  GatewayErrorCode mark_ollama_down();

  const std::string connector_id;
  const OllamaClient ollama;
  const Clock& clock;
  const Limits limits;
  const RelayTimings timings;

  MachineGuard guard{clock};
  TextAdmission text_admission{guard,
                               {limits.max_concurrency, limits.queue_depth, timings.queue_wait}};
  Authenticator auth{clock};
  RateLimiter rate{limits.requests_per_minute, 60s};
  ModelCache model_cache{ollama, clock};
  ReplayCache replay{clock};
  RequestLog request_log{clock};
  ImageStoreSlot image_store;

  /// The device's X25519 key, which sites seal their requests to.
  std::optional<KeyPair> e2e;
  /// What the status route answers, apart from `load`.
  JsonObject status;
  std::optional<std::string> tunnel_host;
  std::uint16_t bound_port = 0;
  bool paused = false;
  OllamaReachability ollama_reachability = OllamaReachability::Unknown;
};

}  // namespace brisal_connector_core

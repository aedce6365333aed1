#include "gateway/request_log.hpp"

#include "base/log.hpp"

namespace brisal_connector_core {

void RequestLog::record(std::string_view route, std::uint16_t status, Instant start) {
  log_info("gateway", "request",
           {{"route", route}, {"status", status}, {"duration_ms", milliseconds_since(start)}});
}

void RequestLog::record_turned_away(std::string_view route, std::uint16_t status, Instant start) {
  const Instant now = clock_.now();
  if (allowance_.admit(now)) {
    record(route, status, start);
    return;
  }
  ++unlogged_;
  if (warnings_.admit(now)) {
    log_warn("gateway", "too many refused requests to log each", {{"unlogged_total", unlogged_}});
  }
}

}  // namespace brisal_connector_core

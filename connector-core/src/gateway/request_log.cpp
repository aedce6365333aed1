/*
 * Turns requests into log events and holds back those that would flood the log. `record` passes
 * its line straight on, while the two refusal methods first ask their own `LogAllowance`. What
 * gets through is posted to the current event loop's mailbox and written there by `write_line`. A
 * line held back raises a counter, which a rate-limited warning reports.
 */
#include "gateway/request_log.hpp"

#include <utility>

#include "base/event_loop.hpp"
#include "base/log.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::string_view target = "gateway";
constexpr std::string_view served_message = "request";
// `is_turned_away_line` knows these events by this text together with `target`, so writer and
// reader must share both constants.
constexpr std::string_view turned_away_message = "request turned away";

void write_line(std::string_view message, std::string_view route, std::uint16_t status,
                std::uint64_t duration_ms, const std::optional<UnaryChatFields>& chat) {
  if (!chat) {
    log_info(target, message, {{"route", route}, {"status", status}, {"duration_ms", duration_ms}});
    return;
  }
  log_info(target, message,
           {{"route", route},
            {"status", status},
            {"duration_ms", duration_ms},
            {"stream", false},
            {"e2e", chat->e2e},
            {"ok", chat->ok},
            {"model", chat->model},
            {"upstream_ms", chat->upstream_ms}});
}

/// `message` and `route` are the gateway's own constants, which outlive the posted step.
void log_request(std::string_view message, std::string_view route, std::uint16_t status,
                 Instant start, std::optional<UnaryChatFields> chat = std::nullopt) {
  // The duration is taken while the closure is built, so the wait for the loop's turn does not
  // count in it. `chat` moves into the closure, which then owns the model name.
  EventLoop::current().mailbox().post(
      [message, route, status, duration_ms = milliseconds_since(start), chat = std::move(chat)] {
        write_line(message, route, status, duration_ms, chat);
      });
}

}  // namespace

void RequestLog::record(std::string_view route, std::uint16_t status, Instant start,
                        std::optional<UnaryChatFields> chat) {
  log_request(served_message, route, status, start, std::move(chat));
}

bool LogAllowance::admit(Instant now) {
  if (lines_.admit(now)) return true;
  // Never reset, so a warning gives the total so far, not what was left out since the last one.
  ++unlogged_;
  if (warnings_.admit(now)) {
    log_warn(warning_.target, warning_.message,
             {{"caller", warning_.caller}, {"unlogged_total", unlogged_}});
  }
  return false;
}

// Uses the message of a served request, so `is_turned_away_line` does not match these lines.
void RequestLog::record_site_refusal(std::string_view route, std::uint16_t status, Instant start) {
  record_within(site_, served_message, route, status, start);
}

void RequestLog::record_turned_away(std::string_view route, std::uint16_t status, Instant start) {
  record_within(strangers_, turned_away_message, route, status, start);
}

void RequestLog::record_within(LogAllowance& allowance, std::string_view message,
                               std::string_view route, std::uint16_t status, Instant start) {
  if (allowance.admit(clock_.now())) log_request(message, route, status, start);
}

bool is_turned_away_line(std::string_view line) {
  return is_log_event(line, LogLevel::Info, target, turned_away_message);
}

}  // namespace brisal_connector_core

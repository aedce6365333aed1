/*
 * Looks up in one table what each error code means to those outside: its text, its kind for the
 * window and its HTTP status. The functions below present parts of a row, with `TextFirst` treated
 * apart in two of them.
 */
#include "image_jobs/error.hpp"

#include <algorithm>
#include <array>

namespace brisal_connector_core {
namespace {

using enum ImageErrorCode;

constexpr unsigned retry_after_secs = 5;

struct ErrorRow {
  ImageErrorCode code;
  std::string_view text;
  std::string_view kind;
  std::uint16_t status;
  bool worth_retrying = false;
};

// Each of the twelve codes has its row, which `row_of` relies on when it dereferences the result
// of its search; a new code needs a row and a larger array.
constexpr std::array<ErrorRow, 12> error_rows{{
    {ApprovalCheckFailed, "image_approval_check_failed", "response", 502},
    {InputInvalid, "image_input_invalid", "invalid", 400},
    {JobConflict, "image_job_conflict", "changed", 409},
    {JobUnavailable, "image_job_unavailable", "unavailable", 403},
    {JobStateInvalid, "image_job_state_invalid", "state", 409},
    {JobExpired, "image_job_expired", "expired", 410},
    {JournalLocked, "image_journal_locked", "locked", 503},
    {JournalInvalid, "image_journal_invalid", "journal", 503},
    {BackendUnconfirmed, "image_backend_unconfirmed", "response", 502},
    {CapacityBusy, "image_capacity_busy", "busy", 429, true},
    {TextFirst, "resource_text_first", "busy", 429, true},
    {ConnectorPaused, "image_connector_paused", "paused", 503, true},
}};

const ErrorRow& row_of(ImageErrorCode code) {
  return *std::ranges::find(error_rows, code, &ErrorRow::code);
}

}  // namespace

std::string_view image_error_code_str(ImageErrorCode code) { return row_of(code).text; }

ImageCheckDetail image_error_parts(const ImageError& error, std::string_view stage) {
  // A detail made where the check failed is kept whole, and `stage` is then ignored.
  if (error.detail) return *error.detail;
  // The window knows one way of being busy; that text work comes first matters only to a site.
  const ErrorRow& row = row_of(error.code == TextFirst ? CapacityBusy : error.code);
  return {
      .stage = std::string(stage), .reason = std::string(row.kind), .cause = std::string(row.text)};
}

std::uint16_t image_error_status(ImageErrorCode code) { return row_of(code).status; }

Json image_error_body(ImageErrorCode code) {
  const ErrorRow& row = row_of(code);
  // `CapacityBusy` gives {"ok": false, "error": {"code": "image_capacity_busy", "retry_after":
  // 5}}; `TextFirst` keeps its own code and adds two more members.
  JsonObject error{{"code", row.text}};
  if (row.worth_retrying) error["retry_after"] = retry_after_secs;
  if (code == TextFirst) {
    error["category"] = "capacity_busy";
    error["dispatched"] = false;
  }
  return JsonObject{{"ok", false}, {"error", std::move(error)}};
}

}  // namespace brisal_connector_core

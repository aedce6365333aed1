// How an operation of the image side fails, and what each failure means to a site and the window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/record.hpp"
#include "base/result.hpp"

namespace brisal_connector_core {

enum class ImageErrorCode {
  ApprovalCheckFailed,
  InputInvalid,
  JobConflict,
  JobUnavailable,
  JobStateInvalid,
  JobExpired,
  JournalLocked,
  JournalInvalid,
  BackendUnconfirmed,
  CapacityBusy,
  TextFirst,
  ConnectorPaused,
};

/// Which step of an image check failed. The window shows it; a site never sees it.
struct ImageCheckDetail {
  std::string stage;
  std::string reason;
  std::string cause;
  std::optional<std::string> node;
  std::optional<std::string> field;
  std::optional<std::uint16_t> http_status;

  bool operator==(const ImageCheckDetail&) const = default;
  static constexpr RecordRules rules{.omitted_when_empty = "node field http_status"};
};
BOOST_DESCRIBE_STRUCT(ImageCheckDetail, (), (stage, reason, cause, node, field, http_status))

/// A plain code, or a failed image check with its detail.
struct ImageError {
  ImageError(ImageErrorCode plain) : code(plain) {}
  ImageError(ImageCheckDetail failed_check)
      : code(ImageErrorCode::ApprovalCheckFailed), detail(std::move(failed_check)) {}

  bool operator==(const ImageError&) const = default;

  ImageErrorCode code;
  std::optional<ImageCheckDetail> detail;
};

template <class T = void>
using ImageResult = Result<T, ImageErrorCode>;

/// The result of a step that can say in detail why it failed. An `ImageResult` converts to it.
template <class T = void>
using ImageCheckResult = Result<T, ImageError>;

[[nodiscard]] std::string_view image_error_code_str(ImageErrorCode code);

/// The error as a failure of `stage`, unless it already carries a detail.
[[nodiscard]] ImageCheckDetail image_error_parts(const ImageError& error, std::string_view stage);

/// The HTTP status and the body with which a site's image command is refused.
[[nodiscard]] std::uint16_t image_error_status(ImageErrorCode code);
[[nodiscard]] Json image_error_body(ImageErrorCode code);

}  // namespace brisal_connector_core

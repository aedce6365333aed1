// The first step of an image approval: it checks everything and shows what would be granted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/record.hpp"
#include "base/task.hpp"
#include "image_jobs/approval/file_check.hpp"
#include "image_jobs/error.hpp"
#include "image_jobs/journal/records.hpp"
#include "image_jobs/workflow/recipe.hpp"
#include "runtime/images/state.hpp"

namespace brisal_connector_core {

struct ConnectorRuntime;

inline constexpr UnixSeconds image_confirmation_window_secs = 120;

struct ImageApprovalRequest {
  std::string endpoint;
  /// The checkpoint or the diffusion model; empty for a further grant on the approved set-up.
  std::string path;
  std::string product;
  /// With 0, the grant lasts until it is revoked.
  std::uint64_t days = 0;
  bool replace_model = false;
  std::optional<ZImageFiles> z_image = {};
};

struct ImageApprovalPreview {
  /// Names this preview in the confirmation.
  std::string nonce;
  std::string host;
  std::string product;
  std::string checkpoint;
  std::string model;
  std::string weights_sha256;
  std::vector<ApprovalWeight> weights;
  RecipeDescription recipe;
  std::string workflow_revision;
  UnixSeconds expires_at = 0;
  UnixSeconds confirm_before = 0;
  /// The confirmation will give the pairing the id that it lacks.
  bool adopts_pairing_metadata = false;
  bool replaces_model = false;
};
BOOST_DESCRIBE_STRUCT(ImageApprovalPreview, (),
                      (nonce, host, product, checkpoint, model, weights_sha256, weights, recipe,
                       workflow_revision, expires_at, confirm_before, adopts_pairing_metadata,
                       replaces_model))

/// Discards the pending approval, and leaves a new one if every check passes. It writes nothing.
Task<ImageCheckResult<ImageApprovalPreview>> preview_image_setup(ConnectorRuntime& runtime,
                                                                 ImageApprovalRequest request);

/// Whether the pairing and the weight files are still those that the approval was made for.
Task<bool> approval_still_holds(const ConnectorRuntime& runtime,
                                const PendingImageApproval& approval);

}  // namespace brisal_connector_core

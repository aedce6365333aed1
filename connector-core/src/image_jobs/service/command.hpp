// The image command of a site: the grant that it speaks for, and one action.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "image_jobs/journal/records.hpp"

namespace brisal_connector_core {

struct DiscoverAction {
  static constexpr std::string_view op = "discover";
  static constexpr RecordRules rules{.closed = true};

  // Left out, this counts as 1 in the handler. There 1 and 2 are answered, and another number,
  // such as 3, is InputInvalid.
  std::optional<std::uint8_t> version;
};
BOOST_DESCRIBE_STRUCT(DiscoverAction, (), (version))

struct AcceptAction {
  static constexpr std::string_view op = "accept";
  static constexpr RecordRules rules{.closed = true};

  std::string key;
  // Has to equal the revision of the store's current workflow, or the handler answers JobConflict
  // before a job is recorded.
  std::string workflow_revision;
  TextToImageSpec specification;
  std::uint64_t ttl_seconds = 0;
};
BOOST_DESCRIBE_STRUCT(AcceptAction, (), (key, workflow_revision, specification, ttl_seconds))

struct ViewAction {
  static constexpr std::string_view op = "view";
  static constexpr RecordRules rules{.closed = true};

  std::string job_id;
};
BOOST_DESCRIBE_STRUCT(ViewAction, (), (job_id))

struct StartAction {
  static constexpr std::string_view op = "start";
  static constexpr RecordRules rules{.defaulted = "rush", .closed = true};

  std::string job_id;
  /// The version of the guard's protocol that the site knows.
  std::optional<std::uint8_t> machine_guard;
  // Needs machine_guard to be 1. A rush without it is InputInvalid, while a start with neither is
  // a plain start that gets CapacityBusy where a newer site would get TextFirst.
  bool rush = false;
};
BOOST_DESCRIBE_STRUCT(StartAction, (), (job_id, machine_guard, rush))

struct PollAction {
  static constexpr std::string_view op = "poll";
  static constexpr RecordRules rules{.closed = true};

  std::string job_id;
};
BOOST_DESCRIBE_STRUCT(PollAction, (), (job_id))

struct CancelAction {
  static constexpr std::string_view op = "cancel";
  static constexpr RecordRules rules{.closed = true};

  std::string job_id;
};
BOOST_DESCRIBE_STRUCT(CancelAction, (), (job_id))

struct ManifestAction {
  static constexpr std::string_view op = "manifest";
  static constexpr RecordRules rules{.defaulted = "timing", .closed = true};

  std::string job_id;
  // While this is false, the handler takes compute_ms out of the manifest before it replies.
  bool timing = false;
};
BOOST_DESCRIBE_STRUCT(ManifestAction, (), (job_id, timing))

struct ChunkAction {
  // Reads from the stored result and never downloads, so a manifest has to have been delivered for
  // the job first.
  static constexpr std::string_view op = "chunk";
  static constexpr RecordRules rules{.closed = true};

  std::string job_id;
  std::string revision;
  std::uint64_t offset = 0;
};
BOOST_DESCRIBE_STRUCT(ChunkAction, (), (job_id, revision, offset))

using ImageAction = std::variant<DiscoverAction, AcceptAction, ViewAction, StartAction, PollAction,
                                 CancelAction, ManifestAction, ChunkAction>;

struct ImageCommand {
  static constexpr RecordRules rules{.closed = true};

  std::string product;
  // For "discover" this must be empty and grant_revision 0, since that action asks which grants
  // there are. For the other actions validate_binding judges both.
  std::string grant;
  std::uint64_t grant_revision = 0;
  // The alternative held here picks the run overload in the handler, so a new action needs an
  // overload there as well, or the visit does not compile.
  ImageAction action;
};
BOOST_DESCRIBE_STRUCT(ImageCommand, (), (product, grant, grant_revision, action))

/// Checks form, names and types; the values are the handler's to judge.
ImageResult<ImageCommand> parse_image_command(std::string_view body);

}  // namespace brisal_connector_core

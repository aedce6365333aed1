// The document in journal.json: every job, grant and tombstone, with the limits on their number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "guard/machine_guard.hpp"
#include "image_jobs/journal/records.hpp"

namespace brisal_connector_core {

inline constexpr std::uint8_t journal_schema = 3;
inline constexpr std::size_t max_journal_bytes = 8 << 20;
inline constexpr std::size_t max_journal_jobs = 256;
inline constexpr std::size_t max_journal_grants = 64;
inline constexpr std::size_t max_journal_tombstones = 4096;

struct Snapshot {
  std::uint8_t schema = journal_schema;
  /// The identities of removed jobs, each with the end of the grant that could still repeat it.
  std::map<std::string, UnixSeconds, std::less<>> tombstones;
  std::map<std::string, Job, std::less<>> jobs;
  /// Filed under `binding_key`.
  std::map<std::string, ImageGrant, std::less<>> grants;

  /// Null when the binding has no grant, lasting or not.
  [[nodiscard]] const ImageGrant* grant_of(const Binding& binding) const;
  /// The ids of the jobs that hold capacity.
  [[nodiscard]] JobIds running_ids() const;
  [[nodiscard]] JobIds queued_ids() const;

  bool operator==(const Snapshot&) const = default;
  static constexpr RecordRules rules{.defaulted = "tombstones grants", .closed = true};
};
BOOST_DESCRIBE_STRUCT(Snapshot, (), (schema, tombstones, jobs, grants))

[[nodiscard]] std::string serialize_snapshot(const Snapshot& snapshot);
[[nodiscard]] ImageResult<Snapshot> parse_snapshot(std::string_view bytes);
[[nodiscard]] ImageResult<> validate_snapshot(const Snapshot& snapshot);

}  // namespace brisal_connector_core

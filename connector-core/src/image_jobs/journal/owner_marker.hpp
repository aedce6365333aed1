// The marker `.owner`, which says whose the journal is for as long as a store has it open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/record.hpp"
#include "platform/paths.hpp"

namespace brisal_connector_core {

struct OwnerRecord {
  std::uint8_t version = 0;
  /// Tells one opening of the store from the next.
  std::string nonce;
  /// The digests of the connector's id and of the journal's canonical directory.
  std::optional<std::string> installation;
  std::optional<std::string> directory;

  static constexpr RecordRules rules{.omitted_when_empty = "installation directory",
                                     .closed = true};
};
BOOST_DESCRIBE_STRUCT(OwnerRecord, (), (version, nonce, installation, directory))

[[nodiscard]] bool is_installation_id(std::string_view installation);

/// Nothing when the directory's path is not valid Unicode.
[[nodiscard]] std::optional<OwnerRecord> new_owner_record(const Path& directory,
                                                          std::string_view installation);

/// Whether this installation left the marker in this canonical directory.
[[nodiscard]] bool owner_marker_matches(std::string_view marker, const Path& directory,
                                        std::string_view installation);

/// Whether some connector wrote the marker, in today's form or an older one.
[[nodiscard]] bool owner_marker_well_formed(std::string_view marker);

}  // namespace brisal_connector_core

/*
 * Makes the record that goes into the marker and judges markers found on disk.
 * `owner_marker_matches` builds a fresh record for the caller's directory and installation and
 * compares the two digests, while `owner_marker_well_formed` looks at form alone and so accepts
 * other installations' markers too. Both hold JSON records to the same version rules.
 */
#include "image_jobs/journal/owner_marker.hpp"

#include "base/crypto.hpp"
#include "base/encoding.hpp"
#include "base/text.hpp"
#include "image_jobs/journal/records.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::uint8_t owner_version = 3;
constexpr std::uint8_t anonymous_owner_version = 2;
constexpr std::size_t max_installation_bytes = 256;
constexpr std::size_t uuid_digits = 32;

/// Hyphenated, in braces, as a URN or as bare digits, in either case.
bool is_uuid_in_any_form(std::string_view text) {
  constexpr std::string_view urn_prefix = "urn:uuid:";
  if (is_lower_hex(ascii_lower(text), uuid_digits)) return true;
  if (text.starts_with(urn_prefix)) {
    text.remove_prefix(urn_prefix.size());
  } else if (text.starts_with('{') && text.ends_with('}')) {
    // The two braces differ, so the text has at least two characters and the subtraction cannot
    // wrap.
    text = text.substr(1, text.size() - 2);
  }
  return is_canonical_uuid(ascii_lower(text));
}

// Version 2 must lack both digests and version 3 must have both; an absent one becomes "", which
// is no digest. Other versions fail.
bool owner_record_well_formed(const OwnerRecord& record) {
  if (!is_uuid_in_any_form(record.nonce)) return false;
  if (record.version == anonymous_owner_version) return !record.installation && !record.directory;
  return record.version == owner_version && is_digest(record.installation.value_or("")) &&
         is_digest(record.directory.value_or(""));
}

}  // namespace

bool is_installation_id(std::string_view installation) {
  return !installation.empty() && installation.size() <= max_installation_bytes;
}

// Each call draws a new nonce, so two openings by the same installation write different bytes,
// which is what `JournalHandle` compares.
std::optional<OwnerRecord> new_owner_record(const Path& directory, std::string_view installation) {
  const auto directory_text = path_to_utf8(directory);
  if (!directory_text) return std::nullopt;
  return OwnerRecord{.version = owner_version,
                     .nonce = new_uuid(),
                     .installation = sha256_hex(installation),
                     .directory = sha256_hex(*directory_text)};
}

bool owner_marker_matches(std::string_view marker, const Path& directory,
                          std::string_view installation) {
  const auto found = decode_json<OwnerRecord>(marker);
  const auto own = new_owner_record(directory, installation);
  // The nonce is left out of the comparison. A version 2 record has no digests and so never
  // matches.
  return found && own && owner_record_well_formed(*found) && is_installation_id(installation) &&
         found->installation == own->installation && found->directory == own->directory;
}

bool owner_marker_well_formed(std::string_view marker) {
  const auto record = decode_json<OwnerRecord>(marker);
  // A marker that does not decode as a record may still be a bare UUID.
  return record ? owner_record_well_formed(*record) : is_uuid_in_any_form(marker);
}

}  // namespace brisal_connector_core

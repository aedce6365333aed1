/*
 * Keeps a set of host keys in a JSON note and uses it at a start to remove the secrets of sites
 * that the configuration does not name. Each change reads the whole set, edits it and writes it
 * back, and the file goes when the last host does. The file work runs through `offload`, which the
 * coroutines await.
 */
#include "runtime/unsaved_pairings.hpp"

#include <functional>
#include <optional>
#include <set>

#include "base/event_loop.hpp"
#include "base/log.hpp"
#include "base/record.hpp"
#include "platform/files.hpp"
#include "runtime/secrets.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::string_view note_name = "unsaved-pairings.json";
/// Some hundreds of host keys, where a pairing at a time adds one.
constexpr std::uint64_t max_note_bytes = 65'536;

struct UnsavedPairings {
  std::set<std::string> host_keys;
  static constexpr RecordRules rules{.closed = true};
};
BOOST_DESCRIBE_STRUCT(UnsavedPairings, (), (host_keys))

using HostKeys = std::set<std::string>;

/// None when there is no file, and nothing when it cannot be read.
std::optional<HostKeys> read_note(const Path& path) {
  const auto text = read_capped(path, max_note_bytes);
  // A missing file is the usual state, as write_note removes it with the last host. Other read
  // errors and text that does not decode give nullopt, so that callers can tell "none noted" from
  // "unknown".
  if (!text && is_not_found(text.error())) return HostKeys();
  const auto noted = text ? decode_json<UnsavedPairings>(*text) : std::nullopt;
  if (!noted) return std::nullopt;
  return noted->host_keys;
}

/// No host leaves no file.
IoResult<> write_note(const Path& path, HostKeys host_keys) {
  if (!host_keys.empty()) {
    return write_file_atomically(path, encode_json(UnsavedPairings{std::move(host_keys)}));
  }
  const auto removed = remove_file(path);
  // Forgetting a host when no note exists ends here, so a file already gone counts as success.
  if (!removed && is_not_found(removed.error())) return {};
  return removed;
}

IoResult<> change_note(const Path& path, const std::function<void(HostKeys&)>& edit) {
  auto host_keys = read_note(path);
  if (!host_keys) {
    log_warn("pairing", "unsaved pairings unreadable, noted afresh");
    // An insertion into this empty set replaces the unreadable file; an erasure leaves the set
    // empty and so removes the file.
    host_keys.emplace();
  }
  edit(*host_keys);
  return write_note(path, std::move(*host_keys));
}

}  // namespace

Path unsaved_pairings_path(const ConnectorOptions& options) {
  return options.config_path.parent_path() / path_from_utf8(note_name);
}

Task<IoResult<>> note_unsaved_pairing(Path note, std::string host_key) {
  // Both parameters are taken by value and stay in the coroutine's frame across the await, so the
  // lambdas can refer to them.
  co_return co_await offload(
      [&] { return change_note(note, [&](HostKeys& noted) { noted.insert(host_key); }); });
}

Task<> forget_unsaved_pairing(Path note, std::string host_key) {
  const auto changed = co_await offload(
      [&] { return change_note(note, [&](HostKeys& noted) { noted.erase(host_key); }); });
  if (!changed) log_warn("pairing", "unsaved pairing not forgotten", {{"cause", changed.error()}});
}

Task<> remove_unsaved_pairings(SecretStore& store, Path note, const Config& config) {
  const auto noted = co_await offload([&] { return read_note(note); });
  if (!noted) {
    log_warn("runtime", "unsaved pairings unreadable, no secret removed");
    co_return;
  }
  // A site that the configuration names keeps its secrets whatever its state: a pending clean-up
  // removes them in its turn.
  HostKeys left;
  // With a, b and c noted, a in the configuration, b removed and c failing, only c is left.
  for (const std::string& host_key : *noted) {
    if (config.find_site(host_key)) continue;
    const auto removed = co_await delete_secrets(store, SecretKey::site_entries(host_key));
    log_info("runtime", "secrets of a site that was never kept removed",
             {{"removed", removed.has_value()}});
    if (!removed) left.insert(host_key);
  }
  // Equal sets mean that the note was empty or that every removal failed, so there is nothing to
  // write.
  if (left == *noted) co_return;
  const auto written = co_await offload([&] { return write_note(note, left); });
  if (!written) log_warn("runtime", "unsaved pairings not updated", {{"cause", written.error()}});
}

}  // namespace brisal_connector_core

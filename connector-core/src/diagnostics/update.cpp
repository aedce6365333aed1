/*
 * Fetches a manifest over HTTPS, verifies its Ed25519 signature and compares its version with the
 * running one. The settings are checked first and yield an `UpdateSource` or nothing. Its `check`
 * gives an answer only when the fetch, the decoding, the signature and the version all hold, and
 * `run_update_check` stores that outcome before it publishes the status.
 */
#include "diagnostics/update.hpp"

#include <fmt/core.h>

#include "base/build_settings.hpp"
#include "base/encoding.hpp"
#include "base/version.hpp"
#include "http/client.hpp"
#include "runtime/runtime.hpp"

namespace brisal_connector_core {
namespace {

constexpr Duration manifest_timeout = 15s;
constexpr std::size_t max_manifest_bytes = 65'536;

struct UpdateManifest {
  std::string version;
  std::string notes_url;
  std::string pub_date;
  std::string signature;
  static constexpr RecordRules rules{.defaulted = "notes_url pub_date"};
};
BOOST_DESCRIBE_STRUCT(UpdateManifest, (), (version, notes_url, pub_date, signature))

std::optional<Url> parse_https_url(std::string_view text) {
  auto url = Url::parse(text);
  return url && url->scheme() == "https" ? url : std::nullopt;
}

bool is_signed_by(const PublicKey& key, const UpdateManifest& manifest) {
  Signature signature;
  const std::string message =
      fmt::format("{}\n{}\n{}", manifest.version, manifest.notes_url, manifest.pub_date);
  return from_base64(manifest.signature, signature, Base64::StandardPadded) &&
         ed25519_verify(key, message, signature);
}

std::optional<UpdateInfo> read_manifest(std::string_view body, const PublicKey& key) {
  const auto manifest = decode_json<UpdateManifest>(body);
  // No field is interpreted before the signature has been verified.
  if (!manifest || !is_signed_by(key, *manifest)) return std::nullopt;
  const auto latest = parse_version(manifest->version);
  if (!latest) return std::nullopt;

  // An equal or older version still gives an answer, with `available` false, which differs from
  // the empty result of a failed check.
  UpdateInfo info{.available = latest > parse_version(connector_version),
                  .latest_version = manifest->version};
  // A notes address that is not HTTPS is left out without rejecting the update.
  if (const auto notes = parse_https_url(manifest->notes_url)) info.notes_url = notes->text();
  return info;
}

}  // namespace

std::optional<UpdateSource> UpdateSource::from_settings(std::string_view manifest_url,
                                                        std::string_view public_key) {
  const auto url = parse_https_url(manifest_url);
  PublicKey key;
  if (!url || !from_base64(public_key, key, Base64::StandardPadded)) return std::nullopt;
  if (!is_ed25519_public_key(key)) return std::nullopt;
  return UpdateSource{*url, key};
}

Task<std::optional<UpdateInfo>> UpdateSource::check() const {
  const HttpClient http({.connect_timeout = manifest_timeout});
  const auto reply = co_await http.fetch({.url = manifest_url.text(), .timeout = manifest_timeout},
                                         max_manifest_bytes);
  if (!reply || !reply->is_success()) co_return std::nullopt;
  co_return read_manifest(reply->body, key);
}

Task<> run_update_check(ConnectorRuntime& runtime) {
  // `source` stays alive across the wait, which `check` needs because it reads the members through
  // `this`. Without a source the stored update is left alone and the status is still published.
  if (const auto source = UpdateSource::from_settings(update_manifest_url, update_public_key)) {
    runtime.update = co_await source->check();
  }
  publish_status(runtime);
}

}  // namespace brisal_connector_core

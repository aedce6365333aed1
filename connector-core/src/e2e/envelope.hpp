// End-to-end envelopes, which keep requests and replies unreadable to the tunnel they travel in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/crypto.hpp"
#include "base/result.hpp"
#include "base/secret.hpp"
#include "e2e/device_keys.hpp"

namespace brisal_connector_core {

inline constexpr std::string_view e2e_content_type = "application/vnd.brisal.e2e+json";

/// The short name by which an envelope says which shared key it was sealed with.
[[nodiscard]] std::string e2e_key_id(const KeyBytes& key);

struct SessionKeys {
  KeyBytes request_key;
  KeyBytes reply_key;
};

[[nodiscard]] SessionKeys derive_e2e_keys(const KeyBytes& shared_secret, const KeyBytes& psk,
                                          const PublicKey& site_key, const PublicKey& device_key,
                                          std::string_view connector_id);

/// What it takes to seal the answer to one request.
struct E2eReplyContext {
  std::string rid;
  std::string kid;
  KeyBytes reply_key;
};

struct OpenedRequest {
  SecretText plaintext;
  /// When the site sealed it, by the site's clock.
  std::int64_t ts = 0;
  E2eReplyContext reply;
};

/// Whom and what an envelope must have been sealed for.
struct EnvelopeRecipient {
  const KeyPair& device_key;
  std::string_view connector_id;
  std::span<const KeyBytes> site_keys;
  std::string_view path;
};

enum class EnvelopeError {
  NotAnEnvelope,
  /// No holder of the site's key would have sent this.
  Forged,
  TooLarge,
};

/// Proves who sealed the request, but not that it is new: that is for the `ReplayCache`.
[[nodiscard]] Result<OpenedRequest, EnvelopeError> open_envelope(
    std::string_view body, const EnvelopeRecipient& recipient);

/// A fresh random nonce. They are drawn many at a time, which spares most replies and lines of a
/// stream a system call.
[[nodiscard]] AeadNonce draw_nonce();

/// The body of a single reply. The HTTP status is bound in, so that the tunnel cannot change it.
[[nodiscard]] std::string seal_reply(const E2eReplyContext& context, std::uint16_t status,
                                     ByteView plaintext, const AeadNonce& nonce = draw_nonce());

/// Seals the lines of a streamed reply. Their numbers keep them from being dropped or reordered.
class StreamSealer {
 public:
  explicit StreamSealer(const E2eReplyContext& context);

  /// Appends the envelope of the next line to `output`.
  void seal_line(ByteView line, std::string& output) { seal_line(line, output, draw_nonce()); }
  void seal_line(ByteView line, std::string& output, const AeadNonce& nonce);

 private:
  KeyBytes key_;
  std::uint64_t next_seq_ = 0;
  std::string associated_;
  std::size_t associated_prefix_size_;
  std::string ciphertext_;
};

}  // namespace brisal_connector_core

/*
 * Opens sealed requests and seals the answers to them. A request's `kid` picks the shared key,
 * which is mixed with an X25519 secret into one key for the request and one for its reply.
 * `open_envelope` hands the reply key on with the request's id, and `seal_reply` or a
 * `StreamSealer` works from that context. Each AEAD call also covers an associated text that is
 * not sent as such, so both ends must build it byte for byte alike.
 */
#include "e2e/envelope.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "base/encoding.hpp"
#include "base/record.hpp"
#include "e2e/wire_base64.hpp"
#include "platform/sha256.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::uint32_t envelope_version = 1;
constexpr std::size_t key_id_size = 16;
// Base64 of this length decodes to 6 MiB, more than the plaintext limit of 4 MiB, so a request
// somewhat too long is still reported as `TooLarge`. Beyond this length it counts as `Forged`.
constexpr std::size_t max_ciphertext_chars = 8 << 20;
constexpr std::size_t max_plaintext_bytes = 4 << 20;

using RequestId = std::array<std::uint8_t, 16>;

struct RequestEnvelope {
  std::uint32_t v = 0;
  std::string kid;
  std::string epk;
  std::int64_t ts = 0;
  std::string rid;
  std::string n;
  std::string ct;

  static constexpr RecordRules rules{.closed = true};
};
BOOST_DESCRIBE_STRUCT(RequestEnvelope, (), (v, kid, epk, ts, rid, n, ct))

SecretText concatenate(std::initializer_list<ByteView> pieces) {
  SecretText whole;
  std::size_t size = 0;
  for (const ByteView piece : pieces) size += piece.size();
  whole.reserve(size);
  for (const ByteView piece : pieces) whole.append(piece.text());
  return whole;
}

// The request's associated data. `epk` is absent here but goes into the key derivation. `rid` has
// passed as base64 and `kid` has matched a key before this is built, so neither can bring in a
// line break.
std::string request_canonical_text(const RequestEnvelope& envelope,
                                   const EnvelopeRecipient& recipient) {
  return fmt::format("brisal-e2e/v1\nreq\nPOST\n{}\n{}\n{}\n{}\n{}", recipient.path,
                     recipient.connector_id, envelope.ts, envelope.rid, envelope.kid);
}

std::optional<SessionKeys> agree_on_keys(const RequestEnvelope& envelope,
                                         const EnvelopeRecipient& recipient) {
  // Hashes one key after another until an id matches; of two keys with the same id, the first is
  // taken.
  const auto psk = std::ranges::find(recipient.site_keys, envelope.kid, e2e_key_id);
  PublicKey site_key;
  if (psk == recipient.site_keys.end() || !from_wire_base64(envelope.epk, site_key)) {
    return std::nullopt;
  }
  const auto shared_secret = x25519_shared_secret(recipient.device_key.secret, site_key);
  if (!shared_secret) return std::nullopt;
  return derive_e2e_keys(*shared_secret, *psk, site_key, recipient.device_key.public_key,
                         recipient.connector_id);
}

/// The members with which both kinds of reply envelope end. They hold nothing but base64, so the
/// text is put together directly: a stream does this for every line.
void append_sealed_members(std::string& output, const AeadNonce& nonce, ByteView ciphertext) {
  output += R"(,"n":")";
  append_wire_base64(output, nonce);
  output += R"(","ct":")";
  append_wire_base64(output, ciphertext);
  output += R"("})";
}

}  // namespace

std::string e2e_key_id(const KeyBytes& key) {
  return sha256_hex(concatenate({"brisal-e2e/v1/kid\n", key})).substr(0, key_id_size);
}

SessionKeys derive_e2e_keys(const KeyBytes& shared_secret, const KeyBytes& psk,
                            const PublicKey& site_key, const PublicKey& device_key,
                            std::string_view connector_id) {
  using namespace std::string_view_literals;
  SecretBytes<64> material;
  // The `sv` literal keeps the zero byte that parts the label from the connector id; measured as a
  // C string, the label would end before it.
  hkdf_sha256(concatenate({site_key, device_key}), concatenate({shared_secret, psk}),
              concatenate({"brisal-connector-e2e/v1\0"sv, connector_id}), material);
  SessionKeys keys;
  std::ranges::copy(std::span(material).first<32>(), keys.request_key.begin());
  std::ranges::copy(std::span(material).last<32>(), keys.reply_key.begin());
  return keys;
}

Result<OpenedRequest, EnvelopeError> open_envelope(std::string_view body,
                                                   const EnvelopeRecipient& recipient) {
  using enum EnvelopeError;
  auto envelope = decode_json<RequestEnvelope>(body);
  if (!envelope) return fail(NotAnEnvelope);

  AeadNonce nonce;
  RequestId request_id;
  // The form is checked before the costlier key agreement. JSON that fits the record but has
  // version 2, say, is `Forged`, not `NotAnEnvelope`.
  if (envelope->v != envelope_version || envelope->ct.size() > max_ciphertext_chars ||
      !from_wire_base64(envelope->n, nonce) || !from_wire_base64(envelope->rid, request_id)) {
    return fail(Forged);
  }
  const auto keys = agree_on_keys(*envelope, recipient);
  if (!keys) return fail(Forged);

  const auto ciphertext = from_wire_base64(envelope->ct);
  if (!ciphertext) return fail(Forged);
  if (ciphertext->size() > max_plaintext_bytes + aead_tag_size) return fail(TooLarge);
  auto plaintext = aead_open(keys->request_key, nonce, request_canonical_text(*envelope, recipient),
                             *ciphertext);
  if (!plaintext) return fail(Forged);

  // `rid` and `kid` may be moved out only now, since the canonical text above reads them.
  return OpenedRequest{
      .plaintext = std::move(*plaintext),
      .ts = envelope->ts,
      .reply = {std::move(envelope->rid), std::move(envelope->kid), keys->reply_key},
  };
}

AeadNonce draw_nonce() {
  // Of each thread, so that no lock is taken. A nonce is public once it is sent, and so are those
  // drawn ahead: nothing of them needs wiping.
  struct Drawn {
    std::array<AeadNonce, 64> nonces{};
    std::size_t left = 0;
  };
  // NOLINTNEXTLINE(misc-use-internal-linkage): a local has no linkage to give.
  thread_local Drawn drawn;
  if (drawn.left == 0) {
    fill_random({reinterpret_cast<std::uint8_t*>(drawn.nonces.data()), sizeof drawn.nonces});
    drawn.left = drawn.nonces.size();
  }
  // After a refill `left` is 64, so slots 63 down to 0 go out once each before the next refill.
  return drawn.nonces[--drawn.left];
}

std::string seal_reply(const E2eReplyContext& context, std::uint16_t status, ByteView plaintext,
                       const AeadNonce& nonce) {
  const auto associated = fmt::format("brisal-e2e/v1\nresp\n{}\n{:03}", context.rid, status);
  std::string ciphertext;
  aead_seal(context.reply_key, nonce, associated, plaintext, ciphertext);
  std::string envelope;
  // The members' names and quotes take less than 64 characters.
  envelope.reserve(64 + context.rid.size() + 4 * (nonce.size() + ciphertext.size()) / 3);
  envelope.append(R"({"v":1,"rid":")").append(context.rid).append("\"");
  append_sealed_members(envelope, nonce, ciphertext);
  return envelope;
}

// `associated_prefix_size_` is computed from `associated_`, so it must stay declared after it.
StreamSealer::StreamSealer(const E2eReplyContext& context)
    : key_(context.reply_key),
      associated_(fmt::format("brisal-e2e/v1\nstream\n{}\n", context.rid)),
      associated_prefix_size_(associated_.size()) {}

void StreamSealer::seal_line(ByteView line, std::string& output, const AeadNonce& nonce) {
  const fmt::format_int seq(next_seq_++);
  // Cuts off the previous line's number. Without this the third line, number 2, would be bound to
  // "012" instead of "2".
  associated_.resize(associated_prefix_size_);
  associated_.append(seq.data(), seq.size());
  aead_seal(key_, nonce, associated_, line, ciphertext_);

  // Adds to what `output` already holds and puts no line break after the envelope, so separating
  // the lines is up to the caller.
  output += R"({"v":1,"seq":)";
  output.append(seq.data(), seq.size());
  append_sealed_members(output, nonce, ciphertext_);
}

}  // namespace brisal_connector_core

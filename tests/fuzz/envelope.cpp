// However an envelope is changed, it opens only to what the site sealed, and only where it was
// sent.
#include "e2e/envelope.hpp"

#include "base/encoding.hpp"
#include "fuzz/target.hpp"

namespace brisal_connector_core {
namespace {

KeyBytes key_from(std::string_view text) {
  KeyBytes key;
  require(from_base64(text, key));
  return key;
}

/// With the keys of tests/fixtures/sealed-chat.json, whose request is the seed.
Result<OpenedRequest, EnvelopeError> open_at(std::string_view path, std::string_view envelope) {
  static const KeyBytes secret = key_from("JjpNvkFIj7hyFLADIznbufDI2hTBbfzxMIS_PCVS7KU");
  static const KeyPair device{secret, x25519_public_key(secret)};
  static const std::array site_keys{key_from("Iz7fpYyEhHcS6RFXJTOQfcRnccKvAizqB2a0ItRPMeU")};
  return open_envelope(envelope, {device, "3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b", site_keys, path});
}

}  // namespace

void try_input(std::string_view input) {
  const auto opened = open_at("/api/chat", input);
  if (!opened) return;
  require(opened->plaintext.view() ==
          R"({"model":"llama3","messages":[{"role":"user","content":"Grüß dich"}]})");
  // Under another time or id, the replay cache would take it for a new request.
  require(opened->ts == 1'798'300'800 && opened->reply.rid == "gUZu481s9E16HEOJLVjwng");
  require(!open_at("/api/show", input));
}

}  // namespace brisal_connector_core

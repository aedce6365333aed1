// A runtime with a paired site and an approved image set-up, whose files are in place.
#pragma once

#include "image_jobs/approval/file_check.hpp"
#include "runtime/images/grants.hpp"
#include "runtime/images/local_status.hpp"
#include "runtime_fixture.hpp"
#include "support/weight_files.hpp"

namespace brisal_connector_core {

// Builds on the runtime fixture to give image tests an encrypted pairing, weight files on disk and
// a fingerprinted set-up, and lets them confirm grants and read the resulting state.
class ImageFlows : public RuntimeTest {
 protected:
  void SetUp() override {
    const SecretText token = add_site(host);
    config.sites.back().e2e = true;
    // This record replaces the one that add_site() stored and adds the pairing id and a key. It
    // must be in place before assemble(), which loads the gateway's credentials from the store.
    const auto record = attach_e2e_key({.current = sha256_hex(token), .pairing_id = pairing_id},
                                       random_bytes<KeyBytes>());
    ASSERT_TRUE(secrets->set(SecretKey::site_gateway_auth(host), encode_secret_json(record)));
    assemble();
  }

  // Each call also writes the file, under the role's name in the temporary home.
  std::string weights(std::string_view role) const {
    const Path path = home / (std::string(role) + ".safetensors");
    return path_for_display(put_weight_file(path, weight_layout(role)));
  }

  /// Confirms a preview of that age, for a grant of one hour.
  ImageResult<ConfirmedGrant> confirm_after(std::chrono::seconds age) {
    // A negative age puts the preview in the future, as if the clock had been set back. The
    // pending approval is written directly, with the nonce that the confirmation passes, and its
    // grant runs for 3600 seconds from now whatever the age.
    const UnixSeconds previewed = unix_seconds(clock) - age.count();
    runtime->images.pending = {.setup = setup,
                               .host = host,
                               .product = "blog",
                               .nonce = "nonce",
                               .pairing_id = pairing_id,
                               .expires_at = unix_seconds(clock) + 3600,
                               .created_at = previewed};
    return loop.run(confirm_image_approval(*runtime, "nonce", true));
  }

  ImageLocalStatus status() { return loop.run(image_local_status(*runtime)); }
  ImageCheckState guard_state() const { return runtime->gateway.guard.snapshot().image_check; }

  const std::string host = "example.org";
  const std::string pairing_id = new_uuid();
  // The initialiser writes the three weight files and fingerprints them, so a test that changes
  // one afterwards no longer matches this set-up.
  const ApprovedImageSetup setup =
      fingerprint_approval_files("http://127.0.0.1:8188", path_from_utf8(weights("diffusion")),
                                 ZImageFiles{weights("text_encoder"), weights("vae")})
          .value();
};

}  // namespace brisal_connector_core

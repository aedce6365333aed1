/*
 * Checks two kinds of stored key material: the gateway's auth record with its optional end-to-end
 * keys, and the device identity kept in a secret store. The record tests go from JSON text through
 * decoding and encoding, or from a built record to the keys a site may use at a given time. The
 * identity tests share one in-memory store across repeated loads, so a second load stands for a
 * later start, and the store's entries show what was written or left alone.
 */
#include <gmock/gmock.h>

#include "e2e/auth_record.hpp"
#include "e2e/device_keys.hpp"
#include "support/memory_secret_store.hpp"

namespace brisal_connector_core {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::SizeIs;
using enum MemorySecretStore::Operation;

TEST(AuthRecord, KeepsItsStoredText) {
  // The unknown member is dropped and a null "e2e" counts as absent. Absent previous fields are
  // written out with their defaults, while an absent "e2e" is left out.
  const auto bare = decode_json<GatewayAuthRecord>(R"({"later":[1],"current":"c","e2e":null})");
  EXPECT_EQ(encode_json(bare.value()), R"({"current":"c","previous":null,"previous_until":0})");
  EXPECT_EQ(encode_json(attach_e2e_key(*bare, KeyBytes())),
            R"({"current":"c","previous":null,"previous_until":0,"e2e":{"psk":"bac_ek_)" +
                std::string(43, 'A') + R"(","previous":null,"previous_until":0}})");
  // A missing "current", a repeated member and an "e2e" object without its key each refuse the
  // whole record.
  for (const char* text :
       {"{}", R"({"current":"c","current":"d"})", R"({"current":"c","e2e":{}})"}) {
    EXPECT_FALSE(decode_json<GatewayAuthRecord>(text)) << text;
  }
}

TEST(AuthRecord, GivesOnlyUsableKeysAndTheCurrentOneFirst) {
  const auto current = random_bytes<KeyBytes>(), previous = random_bytes<KeyBytes>();
  GatewayAuthRecord record{.e2e = E2eKeys{encode_e2e_key(current), encode_e2e_key(previous), 100}};
  // The end of the previous key's time is inclusive: with 100 stored, it still counts at 100 and
  // is gone at 101.
  EXPECT_THAT(e2e_keys_for_site(record, 100), ElementsAre(current, previous));
  EXPECT_THAT(e2e_keys_for_site(record, 101), ElementsAre(current));

  // A key takes exactly 43 characters after the prefix. These 43 carry 258 bits for 256 bits of
  // key, so the last two must be zero. The final "B" sets one of them and is refused although the
  // length fits.
  const std::string short_key(42, 'A');
  for (const std::string& text :
       {"bac_ek_" + short_key, "bac_ek_AA" + short_key, "bac_ek_A" + short_key + "=",
        "BAC_EK_A" + short_key, "bac_ek_" + short_key + "B"}) {
    record.e2e->psk = text;
    EXPECT_THAT(e2e_keys_for_site(record, 101), IsEmpty()) << text;
  }
}

TEST(AuthRecord, DerivesTheSiteIdAndNeverTrustsAStoredOne) {
  const auto site_id = [](std::optional<std::string> pairing_id) {
    return build_auth_entry({.site_id = "stored", .pairing_id = pairing_id}, "example.com").site_id;
  };
  EXPECT_EQ(site_id("3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b"),
            "f422d5079cf857537677e730140477d99f6ad1f16e23e731d7b951c667139f2b");
  // Upper case is not folded here. The same id in capitals gives no site id, and the stored one
  // does not step in.
  EXPECT_FALSE(site_id("3F2B8C1E-5D4A-4E6F-9A7B-0C1D2E3F4A5B"));
  EXPECT_FALSE(site_id(std::nullopt));
}

class Identity : public testing::Test {
 protected:
  Result<DeviceKeys, DeviceKeyError> load() { return load_device_keys(store, {}, true); }

  MemorySecretStore store;
};

TEST_F(Identity, IsCreatedOnceEvenByStartsThatFailHalfWay) {
  // Only the second write fails, so the Ed25519 seed is already stored when the load gives up. The
  // next load must complete that half identity and keep the seed.
  store.refuse(Set, SecretKey::identity_x25519());
  EXPECT_EQ(load().error(), DeviceKeyError::SealingKeyFailed);
  const std::string seed = store.entries().at("identity:ed25519");

  store.refuse_nothing();
  const DeviceKeys first = load().value();
  EXPECT_THAT(store.entries(),
              ElementsAre(Pair("identity:ed25519", seed), Pair("identity:x25519", SizeIs(43))));
  const DeviceKeys second = load().value();
  EXPECT_EQ(second.ed25519.public_key, first.ed25519.public_key);
  EXPECT_EQ(second.x25519.public_key, first.x25519.public_key);
}

TEST_F(Identity, IsNeverReplacedWhenItCannotBeRead) {
  // A failed read must not pass for a missing entry, or a passing fault of the store would
  // overwrite the identity.
  store.refuse(Get);
  EXPECT_EQ(load().error(), DeviceKeyError::SecretStoreFailed);
  EXPECT_THAT(store.entries(), IsEmpty());

  store.refuse_nothing();
  for (const SecretKey& key : {SecretKey::identity_ed25519(), SecretKey::identity_x25519()}) {
    for (const std::string& damaged : {std::string(), std::string(42, 'A'), std::string(44, 'A')}) {
      ASSERT_TRUE(store.set(key, damaged));
      EXPECT_FALSE(load());
      EXPECT_EQ(store.entries().at(key.entry_name()), damaged);
    }
    // Without this, the failure in the second round could still come from the damaged Ed25519
    // entry.
    ASSERT_TRUE(store.remove(key));
  }
}

}  // namespace
}  // namespace brisal_connector_core

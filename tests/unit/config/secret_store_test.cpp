/*
 * Exercises a secret store through its in-memory version, which can be told to refuse one
 * operation on one key with a chosen error. The batch tests share a fixture that starts with a
 * single stored entry and compare the full contents after a refusal. The last test follows the
 * other duty of a store, which is that values passing through it are masked in texts for as long
 * as it holds them.
 */
#include "config/secret_store.hpp"

#include <gmock/gmock.h>

#include "redaction/held_secrets.hpp"
#include "support/memory_secret_store.hpp"

namespace brisal_connector_core {
namespace {

using enum MemorySecretStore::Operation;
using enum SecretStoreError;
using Entries = MemorySecretStore::Entries;

class SecretBatch : public testing::Test {
 protected:
  // Only the first key exists beforehand, so each batch mixes one overwrite with two new entries.
  void SetUp() override { ASSERT_TRUE(store.set(first, "old")); }

  SecretResult<> write_all() { return store.set_many({{first, "1"}, {second, "2"}, {third, "3"}}); }

  MemorySecretStore store;
  const SecretKey first = SecretKey::site_gateway_auth("example.com:8443");
  const SecretKey second = SecretKey::site_connector_token("example.com:8443");
  const SecretKey third = SecretKey::tunnel_token();
  const Entries as_before{{"site:example.com:8443:gateway_auth", "old"}};
};

TEST_F(SecretBatch, AFailedWriteRestoresOldEntriesAndRemovesNewOnes) {
  // Refusing the last key leaves earlier writes to undo: "old" must return under the first key,
  // and the second must vanish.
  store.refuse(Set, third, Invalid);
  EXPECT_EQ(write_all(), fail(Invalid));
  EXPECT_EQ(store.entries(), as_before);
}

TEST_F(SecretBatch, NothingIsWrittenThatCouldNotBeRestored) {
  store.refuse(Get, third, NoStorageAccess);
  EXPECT_EQ(write_all(), fail(NoStorageAccess));
  EXPECT_EQ(store.entries(), as_before);
}

TEST_F(SecretBatch, AFailedRemovalIsReportedAndSparesNoOtherEntry) {
  ASSERT_TRUE(write_all());
  // The refused key stands in the middle, so the third entry disappears only if deletion continues
  // past the failure.
  store.refuse(Remove, second, NoStorageAccess);
  EXPECT_EQ(store.delete_many({first, second, third}), fail(NoStorageAccess));
  EXPECT_EQ(store.entries(), (Entries{{"site:example.com:8443:connector_token", "2"}}));
}

TEST(SecretStore, HoldsTheSecretsThatPassThroughItUntilTheyAreRemoved) {
  const std::string token = "bac_ct_" + std::string(20, 'k') + "Ri31p5rWQ1UnwdMVLpMz5";
  const SecretKey connector_token = SecretKey::site_connector_token("a.test");
  // The optional lets the test destroy this store while the other one lives on.
  std::optional<MemorySecretStore> store(std::in_place);
  ASSERT_TRUE(store->set(connector_token, token));
  // A record is no secret in itself: the gateway holds the keys in it.
  ASSERT_TRUE(store->set(SecretKey::site_gateway_auth("a.test"), R"({"current":"previous"})"));
  EXPECT_EQ(mask_held_secrets("x Ri31p5rW, previous"), "x [REDACTED], previous");
  ASSERT_TRUE(store->remove(connector_token));
  EXPECT_EQ(mask_held_secrets("Ri31p5rW"), "Ri31p5rW");

  // What is read from the store is held too, and forgotten when the store goes.
  ASSERT_TRUE(store->set(connector_token, token));
  // Both stores use the same key with different values, and each value is masked.
  MemorySecretStore other;
  ASSERT_TRUE(other.set(connector_token, "another-secret-value"));
  EXPECT_EQ(mask_held_secrets("Ri31p5rW another-secret"), "[REDACTED] [REDACTED]");
  store.reset();
  EXPECT_EQ(mask_held_secrets("Ri31p5rW"), "Ri31p5rW");
}

}  // namespace
}  // namespace brisal_connector_core

#include "config/secret_store.hpp"

#include <gmock/gmock.h>

#include "support/memory_secret_store.hpp"

namespace brisal_connector_core {
namespace {

using enum MemorySecretStore::Operation;
using enum SecretStoreError;
using Entries = MemorySecretStore::Entries;

class SecretBatch : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store.set(first, "old")); }

  SecretResult<> write_all() { return store.set_many({{first, "1"}, {second, "2"}, {third, "3"}}); }

  MemorySecretStore store;
  const SecretKey first = SecretKey::site_gateway_auth("example.com:8443");
  const SecretKey second = SecretKey::site_connector_token("example.com:8443");
  const SecretKey third = SecretKey::tunnel_token();
  const Entries as_before{{"site:example.com:8443:gateway_auth", "old"}};
};

TEST_F(SecretBatch, AFailedWriteRestoresOldEntriesAndRemovesNewOnes) {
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
  store.refuse(Remove, second, NoStorageAccess);
  EXPECT_EQ(store.delete_many({first, second, third}), fail(NoStorageAccess));
  EXPECT_EQ(store.entries(), (Entries{{"site:example.com:8443:connector_token", "2"}}));
}

}  // namespace
}  // namespace brisal_connector_core

/*
 * Puts secrets and notes in place, starts the runtime against the same store, and checks which
 * entries remain. A note names a host key whose secrets may lack a saved site. The start compares
 * notes with the configuration, removes the secrets of noted sites that it does not hold, and
 * drops the note file once nothing is left to retry. Secrets, configuration and note file outlive
 * each start within a test, so the order of set-up, start and check matters.
 */
#include "runtime/unsaved_pairings.hpp"

#include "runtime/pair_site.hpp"
#include "runtime_fixture.hpp"

namespace brisal_connector_core {
namespace {

class UnsavedPairings : public RuntimeTest {
 protected:
  /// As another home on the same store would leave them, or a pairing that this one noted.
  void store_secrets_of(const std::string& host_key) const {
    for (const SecretKey& key : SecretKey::site_entries(host_key)) {
      // A failed ASSERT returns from this helper only; the calling test goes on.
      ASSERT_TRUE(secrets->set(key, "{}"));
    }
  }

  /// How many of the site's two entries the store holds.
  [[nodiscard]] std::size_t entries_of(const std::string& host_key) const {
    return std::ranges::count_if(SecretKey::site_entries(host_key), [&](const SecretKey& key) {
      return secrets->entries().contains(key.entry_name());
    });
  }

  void note(const std::string& host_key) {
    ASSERT_TRUE(loop.run(note_unsaved_pairing(note_file, host_key)));
  }

  [[nodiscard]] bool noted_any() const { return std::filesystem::exists(note_file); }

  /// Through the real pairing, with a site that claims it in development mode.
  PairingResult<PairingOutcome> pair() {
    // Replies are served in the order queued: first the index that discovery reads, then the
    // answer to the claim. Both must be queued before the loop runs.
    site.reply(200, R"({"namespaces":["brisal-ai-connector/v1"]})");
    const JsonObject reply{{"connector_token", new_connector_token()},
                           {"heartbeat_url", site.origin() + "/heartbeat"},
                           {"rotate_url", site.origin() + "/rotate"},
                           {"unpair_url", site.origin() + "/unpair"},
                           {"e2e", true},
                           {"provisioning", JsonObject{{"mode", "none"}}}};
    site.reply(200, write_json(reply));
    return loop.run(
        pair_site(*runtime, parse_pairing_request(site.origin(), "ABC7K92P", true).value()));
  }

  const Path note_file = unsaved_pairings_path(options);
};

TEST_F(UnsavedPairings, AStartRemovesOnlyTheSecretsThatThisHomeNotedAndNeverKept) {
  add_site("kept.example");
  store_secrets_of("noted.example");
  store_secrets_of("elsewhere.example");
  note("noted.example");
  // Noted and configured at once, as when a stop falls between the save and the removal of the
  // note. The configuration wins and both entries stay.
  note("kept.example");

  ASSERT_TRUE(start());
  EXPECT_EQ(entries_of("noted.example"), 0);
  EXPECT_EQ(entries_of("kept.example"), 2);
  EXPECT_EQ(entries_of("elsewhere.example"), 2);
  EXPECT_FALSE(noted_any());
}

TEST_F(UnsavedPairings, ASiteWhoseSecretsCouldNotBeRemovedStaysNotedForTheNextStart) {
  store_secrets_of("stuck.example");
  store_secrets_of("freed.example");
  note("stuck.example");
  note("freed.example");
  // Refusing one of the two removals leaves a count of 1: the start still removes the other entry,
  // goes on to the next site and succeeds.
  secrets->refuse(Remove, SecretKey::site_gateway_auth("stuck.example"));

  ASSERT_TRUE(start());
  EXPECT_EQ(entries_of("stuck.example"), 1);
  EXPECT_EQ(entries_of("freed.example"), 0);

  secrets->refuse_nothing();
  ASSERT_TRUE(start());
  EXPECT_EQ(entries_of("stuck.example"), 0);
  EXPECT_FALSE(noted_any());
}

TEST_F(UnsavedPairings, ANoteThatCannotBeReadRemovesNothingAndIsStartedAfresh) {
  store_secrets_of("noted.example");
  // Broken JSON, a string in place of the list, and an unknown member: the last two name the host,
  // yet nothing is removed on their word.
  for (const std::string_view unreadable :
       {"{", R"({"host_keys":"noted.example"})", R"({"host_keys":["noted.example"],"more":1})"}) {
    std::filesystem::remove_all(note_file);
    put_file(note_file, unreadable);
    ASSERT_TRUE(start()) << unreadable;
    EXPECT_EQ(entries_of("noted.example"), 2) << unreadable;
  }
  put_folder(note_file);
  ASSERT_TRUE(start());
  EXPECT_EQ(entries_of("noted.example"), 2);

  std::filesystem::remove_all(note_file);
  put_file(note_file, "{");
  store_secrets_of("next.example");
  // Noting over an unreadable file replaces it, so the next start acts on next.example alone.
  note("next.example");
  ASSERT_TRUE(start());
  EXPECT_EQ(entries_of("next.example"), 0);
  EXPECT_EQ(entries_of("noted.example"), 2);
}

TEST_F(UnsavedPairings, APairingCutShortBeforeItsSaveLeavesNothingAfterTheNextStart) {
  store_secrets_of("elsewhere.example");
  assemble();
  const std::string host_key =
      parse_pairing_request(site.origin(), "ABC7K92P", true).value().site_url.authority();
  // What a kill leaves: the secrets stored, the configuration not saved, and nothing undone.
  secrets->before_each([&](MemorySecretStore::Operation operation, const SecretKey& key) {
    // Saves fail only from this write on, so whatever the pairing wrote earlier went through.
    if (operation == Set && key == SecretKey::site_connector_token(host_key)) make_saves_fail();
    return operation == Remove ? fail(SecretStoreError::PlatformFailure) : SecretResult<>();
  });
  // The hook refuses nothing but removals, so this code stems from the failed undo, which leaves
  // both entries behind.
  EXPECT_EQ(pair().error().code, "secret_store");
  ASSERT_EQ(entries_of(host_key), 2);

  secrets->refuse_nothing();
  let_saves_succeed();
  ASSERT_TRUE(start());
  EXPECT_EQ(entries_of(host_key), 0);
  EXPECT_EQ(entries_of("elsewhere.example"), 2);
  EXPECT_FALSE(noted_any());

  // Beside it, a pairing that is saved keeps its secrets across the next start.
  ASSERT_TRUE(pair());
  EXPECT_FALSE(noted_any());
  // Hands the next start the configuration that the pairing saved, as a restart would find it.
  config = saved_config();
  ASSERT_TRUE(start());
  EXPECT_EQ(entries_of(host_key), 2);
}

}  // namespace
}  // namespace brisal_connector_core

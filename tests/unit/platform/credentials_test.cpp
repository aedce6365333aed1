/*
 * Drives the stored credentials through the fixture's probe calls and compares the words they
 * answer with: "done", "absent", "Invalid", or "value " and the text. An empty value is thus
 * distinct from a missing entry.
 */
#include "credential_storage.hpp"

namespace brisal_connector_core {
namespace {

TEST_F(Credentials, WhatOneProcessWritesAnotherReads) {
  EXPECT_EQ(read(entry), "absent");
  EXPECT_EQ(remove(entry), "done");
  for (const std::string value : {"Schlüssel 🔑", "", "replaced"}) {
    EXPECT_EQ(write(entry, value), "done");
    EXPECT_EQ(read(entry), "value " + value);
  }
  EXPECT_EQ(read("tunnel:token"), "absent");
  EXPECT_EQ(remove(entry), "done");
  EXPECT_EQ(read(entry), "absent");
}

TEST_F(Credentials, LimitsCountUtf16UnitsAndABreachWritesNothing) {
  // 1277 letters, one unit for the euro sign and two for the key make 1280 UTF-16 units, though
  // 1284 bytes in UTF-8.
  const std::string longest = std::string(1277, 'a') + "€🔑";
  EXPECT_EQ(write(entry, longest), "done");
  EXPECT_EQ(write(entry, longest + "a"), "Invalid");
  EXPECT_EQ(read(entry), "value " + longest);

  EXPECT_EQ(read(std::string(513, 'n')), "absent");
  const std::string too_long(514, 'n');
  EXPECT_EQ(read(too_long), "Invalid");
  EXPECT_EQ(write(too_long, "value"), "Invalid");
  EXPECT_EQ(remove(too_long), "Invalid");
}

TEST_F(Credentials, AServiceListsItsOwnEntriesAlone) {
  EXPECT_EQ(list(service), "");
  const std::string other_service = service + ".other";
  const std::string other = "tunnel:token";
  ASSERT_EQ(write(entry, "1"), "done");
  ASSERT_EQ(write(other, "2"), "done");
  ASSERT_EQ(ask({"write", other_service, entry, "3"}), "done");

  const std::string listed = list(service);
  EXPECT_TRUE(listed == entry + "\n" + other || listed == other + "\n" + entry) << listed;
  EXPECT_EQ(list(other_service), entry);
  // TearDown removes only `entry` of `service`, so the other two must go here.
  remove(other);
  ask({"delete", other_service, entry});
}

}  // namespace

}  // namespace brisal_connector_core

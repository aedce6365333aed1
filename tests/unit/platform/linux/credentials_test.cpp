/*
 * Gives the credential tests a private session bus and keyring on Linux and adds the cases of a
 * locked and an absent secret service. SetUp fills `environment`, which the probe and the shell
 * scripts here both run with, so replacing it in a test sends the following operations elsewhere.
 */
#include <fmt/core.h>

#include "credential_storage.hpp"
#include "support/eventually.hpp"

namespace brisal_connector_core {
namespace {

/// A bus that starts no service on demand, so that no prompt can appear.
constexpr std::string_view bus_settings = R"(<busconfig>
  <listen>unix:abstract={}</listen>
  <policy context="default">
    <allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/>
  </policy>
</busconfig>)";

ProgramCall shell(const std::string& script, const Environment& environment) {
  return {"/bin/sh", {"-c", script}, environment};
}

bool succeeds(const std::string& script, const Environment& environment) {
  return run_program(shell(script, environment), patience)->exit_code == 0;
}

// Ends in a dot: callers append the method's name and its arguments.
const std::string call_keyring =
    "dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets "
    "org.freedesktop.Secret.Service.";

}  // namespace

void Credentials::SetUp() {
  put_file(folder / "bus.conf", fmt::format(bus_settings, service));
  // Home and runtime folder lie in the temporary folder, which keeps the keyring's files apart
  // from those of the user who runs the tests.
  environment = {{{"HOME", folder.path().native()},
                  {"XDG_RUNTIME_DIR", folder.path().native()},
                  {"DBUS_SESSION_BUS_ADDRESS", "unix:abstract=" + service}}};
  // Each script uses exec, so that the child is the daemon itself and not a shell around it. The
  // next step waits for the readiness command to succeed, because the keyring needs a bus that
  // already answers.
  const auto start = [&](const std::string& script, const std::string& readiness) {
    services.push_back(ChildProcess::start(shell(script, environment), nullptr).value());
    ASSERT_TRUE(eventually([&] { return succeeds(readiness, environment); })) << script;
  };
  start(
      R"(exec dbus-daemon --config-file="$HOME/bus.conf")",
      "dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId");
  put_file(folder / "password", "password");
  // --unlock reads the password from standard input. The service is ready once the default alias
  // points to the login collection, where new entries go.
  start(R"(exec gnome-keyring-daemon --foreground --unlock --components=secrets <"$HOME/password")",
        call_keyring + "ReadAlias string:default | grep login");
}

namespace {

TEST_F(Credentials, LockedKeyringIsNotMistakenForAMissingEntry) {
  ASSERT_EQ(write(entry, "identity"), "done");
  ASSERT_TRUE(succeeds(
      call_keyring + "Lock array:objpath:/org/freedesktop/secrets/collection/login", environment));
  EXPECT_EQ(read(entry), "NoStorageAccess");
  // Even a name without an entry may not be reported as "absent" while the keyring is locked.
  EXPECT_EQ(read("never written"), "NoStorageAccess");
  EXPECT_EQ(write(entry, "another identity"), "NoStorageAccess");
  EXPECT_EQ(remove(entry), "NoStorageAccess");
}

TEST_F(Credentials, WithoutASecretServiceNothingIsStoredElsewhere) {
  environment = {{{"HOME", folder.path().native()},
                  {"DBUS_SESSION_BUS_ADDRESS", "unix:abstract=nobody." + service}}};
  EXPECT_EQ(write(entry, "value"), "NoStorageAccess");
  EXPECT_EQ(read(entry), "NoStorageAccess");
}

}  // namespace

}  // namespace brisal_connector_core

/*
 * Looks at stored credentials through the Windows API itself, to pin down the format that other
 * programs see: a generic credential, named entry, dot, service, with its secret as UTF-16. It
 * then writes malformed blobs the same way and expects reading to refuse them.
 */
#include "base/scope_exit.hpp"
#include "credential_storage.hpp"
#include "platform/windows/win32.hpp"

// Needs <windows.h> before it.
#include <wincred.h>

namespace brisal_connector_core {

void Credentials::SetUp() {}

namespace {

TEST_F(Credentials, AreGenericOnesWithAUtf16Blob) {
  ASSERT_EQ(write(entry, "aü🔑"), "done");
  CREDENTIALW* stored = nullptr;
  ASSERT_TRUE(CredReadW(to_wide(entry + "." + service).c_str(), CRED_TYPE_GENERIC, 0, &stored));
  // CredReadW allocates the credential, which has to be given back through CredFree however the
  // test ends.
  const ScopeExit release([&] { CredFree(stored); });
  EXPECT_EQ(stored->UserName, to_wide(entry));
  EXPECT_EQ(stored->Persist, CRED_PERSIST_ENTERPRISE);
  // Little-endian units: 0061, 00fc, then the surrogate pair d83d dd11 for the key sign.
  EXPECT_EQ(to_hex(std::span(stored->CredentialBlob, stored->CredentialBlobSize)),
            "6100fc003dd811dd");
}

TEST_F(Credentials, ForeignBlobThatIsNoTextIsInvalid) {
  std::wstring target = to_wide(entry + "." + service);
  // Three bytes are no whole number of UTF-16 units.
  for (std::string blob : {"odd", "\x3d\xd8" /* half of a surrogate pair */}) {
    CREDENTIALW foreign{.Type = CRED_TYPE_GENERIC,
                        .TargetName = target.data(),
                        .CredentialBlobSize = static_cast<DWORD>(blob.size()),
                        .CredentialBlob = reinterpret_cast<BYTE*>(blob.data()),
                        .Persist = CRED_PERSIST_ENTERPRISE,
                        .UserName = target.data()};
    ASSERT_TRUE(CredWriteW(&foreign, 0));
    EXPECT_EQ(read(entry), "Invalid");
  }
}

}  // namespace

}  // namespace brisal_connector_core

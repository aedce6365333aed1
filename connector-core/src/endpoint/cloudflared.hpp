// The tunnel client as a child process: checking its file, starting it, and asking how it is doing.
#pragma once

#include <boost/describe/enum.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "base/secret.hpp"
#include "base/task.hpp"
#include "http/client.hpp"
#include "platform/network.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"

namespace brisal_connector_core {

/// `enum_name` gives the code.
BOOST_DEFINE_ENUM_CLASS(TunnelError, TunnelBinaryMissing, TunnelBinaryUnverified, TunnelSpawnFailed,
                        TunnelNoCredential, TunnelExited, TunnelListenerElsewhere)

struct TunnelBinary {
  Path path;
  /// SHA-256, in lower-case hexadecimal.
  std::string digest;
};

// These three read the whole file, and block.

/// Takes the file as it is now; a link in its place is refused.
[[nodiscard]] Result<TunnelBinary, TunnelError> measure_tunnel_binary(const Path& path);
[[nodiscard]] Result<TunnelBinary, TunnelError> verify_tunnel_binary(
    const Path& path, std::string_view expected_digest);
/// Holds the file against this system's entry in the lock file that was packaged with it.
[[nodiscard]] Result<TunnelBinary, TunnelError> verify_packaged_tunnel(const Path& path,
                                                                       const Path& lock_file);

BOOST_DEFINE_ENUM_CLASS(TunnelEvent, ConnectionRegistered, ConnectionLost, CredentialRejected,
                        Error)

/// Only this is logged of the client's output, since a line may quote the token.
[[nodiscard]] std::optional<TunnelEvent> classify_cloudflared_line(std::string_view line);

/// A running tunnel client, which ends with this object.
class TunnelProcess {
 public:
  TunnelProcess(ChildProcess child, std::uint16_t metrics_port);

  /// The number of ready connections, or nothing when the client does not say. An error when it
  /// is known that the client cannot be asked.
  Task<Result<std::optional<std::uint32_t>, TunnelError>> ready_check();
  Task<std::optional<int>> wait_child_exit() { return child_.wait(); }
  Task<> kill_and_wait();

 private:
  /// Whether it may be asked now, or why it never will be.
  Task<Result<bool, TunnelError>> may_ask_the_port();

  ChildProcess child_;
  std::uint16_t metrics_port_;
  HttpClient http_;
  /// Where the client was seen to listen, once it was.
  std::optional<ListeningAddress> client_listener_;
  bool foreign_listener_reported_ = false;
};

struct TunnelLauncher {
  TunnelBinary binary;
  /// The client's home folder, so that it finds no configuration of the user's.
  Path folder;

  /// Verifies the file again first.
  Task<Result<TunnelProcess, TunnelError>> launch(const SecretText& token,
                                                  std::uint16_t metrics_port) const;
};

}  // namespace brisal_connector_core

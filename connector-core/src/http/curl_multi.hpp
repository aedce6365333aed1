// libcurl's multi interface on the event loop: a pool of connections, and the sockets and the timer
// that move its transfers. Private to this room.
#pragma once

#include <curl/curl.h>

#include <map>
#include <memory>
#include <optional>

#include "base/wait.hpp"

namespace brisal_connector_core {

template <auto release>
struct CurlRelease {
  void operator()(auto* handle) const { release(handle); }
};

/// What a transfer learns from the pool.
struct TransferProgress {
  std::optional<CURLcode> outcome;
  Condition changed;
};

class CurlMulti {
 public:
  CurlMulti();
  CurlMulti(const CurlMulti&) = delete;
  CurlMulti& operator=(const CurlMulti&) = delete;
  ~CurlMulti();

  /// Begins the transfer. Both arguments must live until `remove`.
  void add(CURL* easy, TransferProgress& progress);
  void remove(CURL* easy);

 private:
  struct Socket;
  enum class Readiness { Readable, Writable, Failed };

  static int adopt_socket(CurlMulti* self, curl_socket_t handle, curlsocktype);
  static int drop_socket(CurlMulti* self, curl_socket_t handle);
  static int set_interest(CURL*, curl_socket_t handle, int interest, CurlMulti* self, void*);
  static int set_timeout(CURLM*, long milliseconds, CurlMulti* self);

  void watch(curl_socket_t handle);
  void await_readiness(curl_socket_t handle, Readiness readiness);
  void drive(curl_socket_t handle);

  std::map<curl_socket_t, std::shared_ptr<Socket>> sockets_;
  Timer timeout_;
  std::unique_ptr<CURLM, CurlRelease<curl_multi_cleanup>> multi_;
};

}  // namespace brisal_connector_core

// The socket of one caller of the server. It is read all the time, so that a disconnect is noticed
// at once, whatever the task that serves it is waiting for. Private to this room.
#pragma once

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <string_view>

#include "base/secret.hpp"
#include "base/task.hpp"
#include "base/wait.hpp"

namespace brisal_connector_core {

/// No buffer is ever lent to the system across a wait, so every wait can be cancelled or dropped.
class Caller : public std::enable_shared_from_this<Caller> {
 public:
  /// `scope` is cancelled when the connection ends, and must outlive this object.
  Caller(boost::asio::ip::tcp::socket socket, CancelScope& scope);
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;
  ~Caller();

  [[nodiscard]] std::string_view received() const { return input_.view().substr(consumed_); }
  void consume(std::size_t count) { consumed_ += count; }
  /// Waits until `received` has grown.
  Task<> receive_more();
  /// Goes on noticing a disconnect while nobody asks for more.
  void keep_watching();

  /// Sends the pieces in their order, as one packet where they fit.
  Task<> send(std::array<std::string_view, 3> pieces);
  /// Whether a send was given up half-way, after which nothing sensible can follow.
  [[nodiscard]] bool is_torn() const { return torn_; }
  /// Ends our side, and discards what the caller still sends until it ends its own.
  Task<> drain();
  /// Makes the close a reset, which drops what the system still holds to send.
  void reset_on_close();

 private:
  bool try_receive();

  boost::asio::ip::tcp::socket socket_;
  CancelScope& scope_;
  SecretText input_;
  std::size_t consumed_ = 0;
  bool watching_ = false;
  bool torn_ = false;
  Condition input_grew_;
  Condition writable_;
};

}  // namespace brisal_connector_core

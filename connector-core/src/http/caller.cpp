#include "http/caller.hpp"

#include <algorithm>

#include "http/request_parser.hpp"

namespace brisal_connector_core {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

/// Reading stops while this much is unconsumed. A whole head must fit.
constexpr std::size_t max_input_bytes = max_head_bytes;

}  // namespace

Caller::Caller(tcp::socket socket, CancelScope& scope) : socket_(std::move(socket)), scope_(scope) {
  // Without no_delay a reply only waits a little longer, so the caller is kept all the same.
  error_code no_delay_failure;
  std::ignore = socket_.set_option(tcp::no_delay(true), no_delay_failure);
  error_code error;
  std::ignore = socket_.non_blocking(true, error);
  if (error) scope_.cancel();
}

Caller::~Caller() {
  if (torn_) reset_on_close();
}

Task<> Caller::receive_more() {
  keep_watching();
  co_await input_grew_.wait();
}

void Caller::keep_watching() {
  if (watching_ || received().size() >= max_input_bytes) return;
  watching_ = true;
  socket_.async_wait(tcp::socket::wait_read, [weak = weak_from_this()](const error_code&) {
    // A weak_ptr's lock is no mutex's, and the socket does not block.
    // NOLINTNEXTLINE(clang-analyzer-unix.BlockInCriticalSection)
    const auto self = weak.lock();
    if (!self) return;
    self->watching_ = false;
    if (self->try_receive()) self->keep_watching();
  });
}

bool Caller::try_receive() {
  // Shared by all callers, so that an idle connection costs next to no memory.
  // NOLINTNEXTLINE(misc-use-internal-linkage): a local has no linkage to give.
  thread_local std::array<char, max_input_bytes> landing;
  error_code error;
  const std::size_t size = socket_.read_some(asio::buffer(landing), error);
  if (error == asio::error::would_block) return true;
  if (error) {
    scope_.cancel();
    return false;
  }
  input_.remove_prefix(std::exchange(consumed_, 0));
  input_.append({landing.data(), size});
  wipe(landing.data(), size);
  input_grew_.notify_all();
  return true;
}

Task<> Caller::send(std::array<std::string_view, 3> pieces) {
  if (std::exchange(torn_, true)) throw Cancelled();
  while (!std::ranges::all_of(pieces, &std::string_view::empty)) {
    const std::array buffers{asio::buffer(pieces[0]), asio::buffer(pieces[1]),
                             asio::buffer(pieces[2])};
    error_code error;
    std::size_t sent = socket_.write_some(buffers, error);
    if (error == asio::error::would_block) {
      socket_.async_wait(tcp::socket::wait_write, [weak = weak_from_this()](const error_code&) {
        if (const auto self = weak.lock()) self->writable_.notify_all();
      });
      co_await writable_.wait();
    } else if (error) {
      scope_.cancel();
      throw Cancelled();
    }
    for (std::string_view& piece : pieces) {
      const std::size_t taken = std::min(sent, piece.size());
      piece.remove_prefix(taken);
      sent -= taken;
    }
  }
  torn_ = false;
}

void Caller::reset_on_close() {
  // Closed as usual, the system would keep the rest of our replies for minutes, trying to deliver
  // them to a caller who may read nothing.
  error_code ignored;
  std::ignore = socket_.set_option(tcp::socket::linger(true, 0), ignored);
}

Task<> Caller::drain() {
  error_code ignored;
  std::ignore = socket_.shutdown(tcp::socket::shutdown_send, ignored);
  for (;;) {
    consume(received().size());
    co_await receive_more();
  }
}

}  // namespace brisal_connector_core

#include "http/curl_multi.hpp"

#include <algorithm>
#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "base/event_loop.hpp"
#include "base/secret.hpp"
#include "platform/network.hpp"

namespace brisal_connector_core {
namespace {

using boost::asio::ip::tcp;

/// libcurl's allocator. Tokens, prompts and answers pass through its buffers, so each block
/// carries its size in front and is wiped when it is freed.
struct alignas(std::max_align_t) WipedBlock {
  std::size_t size;

  static WipedBlock* around(void* memory) { return static_cast<WipedBlock*>(memory) - 1; }

  static void* allocate(std::size_t size) {
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): libcurl's allocator, which it reallocates.
    auto* block = static_cast<WipedBlock*>(std::malloc(sizeof(WipedBlock) + size));
    if (!block) return nullptr;
    block->size = size;
    return block + 1;
  }

  static void release(void* memory) {
    if (!memory) return;
    wipe(memory, around(memory)->size);
    std::free(around(memory));  // NOLINT(cppcoreguidelines-no-malloc): as in allocate.
  }

  static void* reallocate(void* memory, std::size_t size) {
    void* moved = allocate(size);
    if (moved && memory) {
      std::memcpy(moved, memory, std::min(size, around(memory)->size));
      release(memory);
    }
    return moved;
  }

  static void* allocate_zeroed(std::size_t count, std::size_t size) {
    void* memory = allocate(count * size);
    return memory ? std::memset(memory, 0, count * size) : nullptr;
  }

  static char* duplicate(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    void* copy = allocate(size);
    return copy ? static_cast<char*>(std::memcpy(copy, text, size)) : nullptr;
  }
};

CURLM* create_multi() {
  static const CURLcode initialised = curl_global_init_mem(
      CURL_GLOBAL_DEFAULT, WipedBlock::allocate, WipedBlock::release, WipedBlock::reallocate,
      WipedBlock::duplicate, WipedBlock::allocate_zeroed);
  CURLM* multi = initialised == CURLE_OK ? curl_multi_init() : nullptr;
  if (!multi) throw std::runtime_error("HTTP-Client lässt sich bauen");
  return multi;
}

}  // namespace

/// libcurl 7.88 closes a socket that is still connecting without calling `drop_socket`, and the
/// handle may then come to mean anything. So Asio never gets that handle, only a twin of its own.
struct CurlMulti::Socket {
  tcp::socket twin{EventLoop::current().io()};
  int interest = CURL_POLL_NONE;
  std::array<bool, 3> awaiting{};
};

CurlMulti::CurlMulti() : multi_(create_multi()) {
  curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETFUNCTION, &set_interest);
  curl_multi_setopt(multi_.get(), CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi_.get(), CURLMOPT_TIMERFUNCTION, &set_timeout);
  curl_multi_setopt(multi_.get(), CURLMOPT_TIMERDATA, this);
}

// Closing the pool calls back into the other members.
CurlMulti::~CurlMulti() { multi_.reset(); }

void CurlMulti::add(CURL* easy, TransferProgress& progress) {
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &progress);
  curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &adopt_socket);
  curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, this);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &drop_socket);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
  if (curl_multi_add_handle(multi_.get(), easy) != CURLM_OK) progress.outcome = CURLE_FAILED_INIT;
  drive(CURL_SOCKET_TIMEOUT);
}

void CurlMulti::remove(CURL* easy) { curl_multi_remove_handle(multi_.get(), easy); }

int CurlMulti::adopt_socket(CurlMulti* self, curl_socket_t handle, curlsocktype) {
  const auto twin = duplicate_socket(handle);
  if (!twin) return CURL_SOCKOPT_ERROR;
  auto adopted = std::make_shared<Socket>();
  boost::system::error_code error;
  // Asio needs the address family only for what is never asked of this socket.
  std::ignore = adopted->twin.assign(tcp::v4(), static_cast<curl_socket_t>(*twin), error);
  if (error) {
    close_socket(*twin);
    return CURL_SOCKOPT_ERROR;
  }

  // When libcurl turns to the next address and gets the same handle again, it announces no change.
  std::shared_ptr<Socket>& known = self->sockets_[handle];
  if (known) adopted->interest = known->interest;
  known = std::move(adopted);
  self->watch(handle);
  return CURL_SOCKOPT_OK;
}

int CurlMulti::drop_socket(CurlMulti* self, curl_socket_t handle) {
  self->sockets_.erase(handle);
  close_socket(handle);
  return 0;
}

int CurlMulti::set_interest(CURL*, curl_socket_t handle, int interest, CurlMulti* self, void*) {
  // The only socket that is not ours is the resolver's, which libcurl also polls on its timer.
  const auto found = self->sockets_.find(handle);
  if (found == self->sockets_.end()) return 0;
  if (interest == CURL_POLL_REMOVE && !is_open_socket(handle)) {
    self->sockets_.erase(found);
  } else {
    found->second->interest = interest == CURL_POLL_REMOVE ? CURL_POLL_NONE : interest;
    self->watch(handle);
  }
  return 0;
}

int CurlMulti::set_timeout(CURLM*, long milliseconds, CurlMulti* self) {
  self->timeout_.start(milliseconds < 0 ? never : now() + std::chrono::milliseconds(milliseconds),
                       [self] { self->drive(CURL_SOCKET_TIMEOUT); });
  return 0;
}

void CurlMulti::watch(curl_socket_t handle) {
  const auto found = sockets_.find(handle);
  if (found == sockets_.end()) return;
  const int interest = found->second->interest;
  if ((interest & CURL_POLL_IN) != 0) await_readiness(handle, Readiness::Readable);
  if ((interest & CURL_POLL_OUT) != 0) {
    await_readiness(handle, Readiness::Writable);
    // Windows reports a refused connection only this way.
    await_readiness(handle, Readiness::Failed);
  }
}

void CurlMulti::await_readiness(curl_socket_t handle, Readiness readiness) {
  constexpr std::array kinds{tcp::socket::wait_read, tcp::socket::wait_write,
                             tcp::socket::wait_error};
  const auto index = std::to_underlying(readiness);
  const std::shared_ptr<Socket>& socket = sockets_.at(handle);
  if (std::exchange(socket->awaiting[index], true)) return;
  socket->twin.async_wait(kinds[index], [this, handle, index, weak = std::weak_ptr(socket)](auto) {
    // The pool owns its sockets, so one that lives proves that the pool does.
    if (weak.expired()) return;
    Socket& ready = *weak.lock();
    ready.awaiting[index] = false;
    if (ready.interest == CURL_POLL_NONE) return;
    drive(handle);
    watch(handle);
  });
}

void CurlMulti::drive(curl_socket_t handle) {
  int count = 0;
  curl_multi_socket_action(multi_.get(), handle, 0, &count);
  while (const CURLMsg* message = curl_multi_info_read(multi_.get(), &count)) {
    TransferProgress* progress = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &progress);
    progress->outcome = message->data.result;
    progress->changed.notify_all();
  }
  // libcurl announces a time-out only when it changes, so one that rang early would be lost.
  if (long milliseconds = -1; handle == CURL_SOCKET_TIMEOUT) {
    curl_multi_timeout(multi_.get(), &milliseconds);
    set_timeout(multi_.get(), milliseconds, this);
  }
}

}  // namespace brisal_connector_core

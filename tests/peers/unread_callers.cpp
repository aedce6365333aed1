// Callers who send many requests ahead and never read a reply, as any program on the PC could. Each
// connection takes small segments into a small receive buffer, so that after a few replies the
// rest wait at the server.
//
//   unread-callers PORT COUNT GAP_MS REPEAT REQUEST
//
// Opens COUNT connections to 127.0.0.1:PORT, one every GAP_MS, and on each sends REQUEST REPEAT
// times, as far as the server takes it. Once all are open it prints {"opened":COUNT,"closed":N},
// where N counts those that the server has closed, and holds the others until its input ends.
// Plain sockets and poll, since Node cannot set these options.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int segment_size = 536;
constexpr int receive_buffer = 2048;

struct Arguments {
  int port;
  std::size_t count;
  std::chrono::milliseconds gap;
  std::string requests;
};

struct Call {
  int socket;
  std::size_t sent = 0;
};

/// A thousand callers need more descriptors than a program is often given.
void raise_own_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

int open_call(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket < 0) return -1;
  // Both must be set before the connection is made, which fixes its window and its segments.
  ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  ::setsockopt(socket, IPPROTO_TCP, TCP_MAXSEG, &segment_size, sizeof segment_size);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<in_port_t>(port));
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0 &&
      errno != EINPROGRESS) {
    ::close(socket);
    return -1;
  }
  return socket;
}

class Crowd {
 public:
  explicit Crowd(const Arguments& arguments) : arguments_(arguments) {}

  int run() {
    bool reported = false;
    for (Clock::time_point next_call = Clock::now();;) {
      if (opened_ < arguments_.count && Clock::now() >= next_call) {
        calls_.push_back({open_call(arguments_.port)});
        ++opened_;
        if (calls_.back().socket < 0) ++closed_;
        next_call += arguments_.gap;
      }
      if (opened_ == arguments_.count && !std::exchange(reported, true)) {
        std::printf("{\"opened\":%zu,\"closed\":%zu}\n", opened_, closed_);
        std::fflush(stdout);
      }
      const auto wait = opened_ < arguments_.count ? std::max(next_call - Clock::now(), {}) : 1s;
      if (!serve_for(std::chrono::duration_cast<std::chrono::milliseconds>(wait))) return 0;
    }
  }

 private:
  /// False once the input has ended.
  bool serve_for(std::chrono::milliseconds wait) {
    std::vector<pollfd> watched{{.fd = STDIN_FILENO, .events = POLLIN}};
    for (const Call& call : calls_) {
      const bool sending = call.sent < arguments_.requests.size();
      watched.push_back(
          {.fd = call.socket, .events = static_cast<short>(POLLRDHUP | (sending ? POLLOUT : 0))});
    }
    if (::poll(watched.data(), watched.size(), static_cast<int>(wait.count())) < 0) return true;
    if (watched[0].revents != 0) {
      char ignored[64];
      if (::read(STDIN_FILENO, ignored, sizeof ignored) <= 0) return false;
    }
    for (std::size_t index = 0; index < calls_.size(); ++index) {
      Call& call = calls_[index];
      const short events = watched[index + 1].revents;
      if ((events & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
        ::close(std::exchange(call.socket, -1));
        ++closed_;
      } else if ((events & POLLOUT) != 0) {
        send_more(call);
      }
    }
    return true;
  }

  void send_more(Call& call) {
    const std::string_view rest = std::string_view(arguments_.requests).substr(call.sent);
    const ssize_t sent = ::send(call.socket, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent > 0) call.sent += static_cast<std::size_t>(sent);
  }

  const Arguments& arguments_;
  std::vector<Call> calls_;
  std::size_t opened_ = 0;
  std::size_t closed_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fputs("usage: unread-callers PORT COUNT GAP_MS REPEAT REQUEST\n", stderr);
    return 2;
  }
  raise_own_limit();
  Arguments arguments{
      std::stoi(argv[1]), std::stoul(argv[2]), std::chrono::milliseconds(std::stoi(argv[3])), {}};
  for (unsigned long repeat = std::stoul(argv[4]); repeat > 0; --repeat) {
    arguments.requests += argv[5];
  }
  return Crowd(arguments).run();
}

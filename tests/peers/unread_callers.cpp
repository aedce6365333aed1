// Callers who send many requests ahead and never read a reply, as any program on the PC could. Each
// connection takes small segments into a small receive buffer, so that after a few replies the
// rest wait at the server.
//
//   unread-callers PORT COUNT GAP_MS REPEAT REQUEST [busy]
//
// Opens COUNT connections to 127.0.0.1:PORT, one every GAP_MS, and on each sends REQUEST REPEAT
// times, as far as the server takes it. Once all are open it prints {"opened":COUNT,"closed":N},
// where N counts those that the server has closed, and holds the others until its input ends.
//
// With `busy`, the crowd is never idle once all are open, and never gives up its place: each
// connection reads every reply as it comes, with the system's usual buffers, sends its requests
// again as soon as the server has taken them all, and is opened anew, at the same pace, once the
// server has closed it. Their first requests wait until all are open, so that the server does not
// have to serve those open before while it still accepts the others.
// Plain sockets and poll, since Node cannot set these options.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
  bool busy = false;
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

int open_call(const Arguments& arguments) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket < 0) return -1;
  // Both must be set before the connection is made, which fixes its window and its segments.
  if (!arguments.busy) {
    ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    ::setsockopt(socket, IPPROTO_TCP, TCP_MAXSEG, &segment_size, sizeof segment_size);
  }
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<in_port_t>(arguments.port));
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
    for (Clock::time_point next_call = Clock::now();;) {
      const bool calling = opened_ < arguments_.count || !closed_calls_.empty();
      if (!calling) {
        next_call = std::max(next_call, Clock::now());
      } else if (Clock::now() >= next_call) {
        open_next();
        next_call += arguments_.gap;
      }
      if (opened_ == arguments_.count && !std::exchange(all_open_, true)) {
        std::printf("{\"opened\":%zu,\"closed\":%zu}\n", opened_, closed_);
        std::fflush(stdout);
      }
      const auto wait = calling ? std::max(next_call - Clock::now(), {}) : 1s;
      if (!serve_for(std::chrono::duration_cast<std::chrono::milliseconds>(wait))) return 0;
    }
  }

 private:
  /// A busy crowd opens the connections that the server has closed again, before new ones.
  void open_next() {
    std::size_t index = calls_.size();
    if (closed_calls_.empty()) {
      calls_.push_back({-1});
      ++opened_;
    } else {
      index = closed_calls_.back();
      closed_calls_.pop_back();
    }
    calls_[index] = {open_call(arguments_)};
    if (calls_[index].socket < 0) note_closed(index);
  }

  void note_closed(std::size_t index) {
    ++closed_;
    if (arguments_.busy) closed_calls_.push_back(index);
  }

  /// False once the input has ended.
  bool serve_for(std::chrono::milliseconds wait) {
    std::vector<pollfd> watched{{.fd = STDIN_FILENO, .events = POLLIN}};
    for (const Call& call : calls_) {
      const bool sending =
          call.sent < arguments_.requests.size() && (all_open_ || !arguments_.busy);
      const int events = POLLRDHUP | (sending ? POLLOUT : 0) | (arguments_.busy ? POLLIN : 0);
      watched.push_back({.fd = call.socket, .events = static_cast<short>(events)});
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
        note_closed(index);
        continue;
      }
      if ((events & POLLIN) != 0) read_replies(call);
      if ((events & POLLOUT) != 0) send_more(call);
    }
    return true;
  }

  static void read_replies(const Call& call) {
    static std::array<char, 65536> ignored;
    while (::recv(call.socket, ignored.data(), ignored.size(), 0) > 0) {
    }
  }

  void send_more(Call& call) {
    const std::string_view rest = std::string_view(arguments_.requests).substr(call.sent);
    const ssize_t sent = ::send(call.socket, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent > 0) call.sent += static_cast<std::size_t>(sent);
    if (arguments_.busy && call.sent == arguments_.requests.size()) call.sent = 0;
  }

  const Arguments& arguments_;
  std::vector<Call> calls_;
  /// Where in `calls_` they stand.
  std::vector<std::size_t> closed_calls_;
  std::size_t opened_ = 0;
  std::size_t closed_ = 0;
  bool all_open_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const bool busy = argc == 7 && std::string_view(argv[6]) == "busy";
  if (argc != 6 && !busy) {
    std::fputs("usage: unread-callers PORT COUNT GAP_MS REPEAT REQUEST [busy]\n", stderr);
    return 2;
  }
  raise_own_limit();
  Arguments arguments{std::stoi(argv[1]),
                      std::stoul(argv[2]),
                      std::chrono::milliseconds(std::stoi(argv[3])),
                      {},
                      busy};
  for (unsigned long repeat = std::stoul(argv[4]); repeat > 0; --repeat) {
    arguments.requests += argv[5];
  }
  return Crowd(arguments).run();
}

// The two ends of the benchmark's connections, on plain blocking sockets: whatever time they took
// themselves would be added to both contenders, and flatter the slower one. Times are nanoseconds.
//
//   bench-rig ollama LINE FINAL_LINE COUNT  serves chats, and prints its port
//   bench-rig time PORT...                  sends the input's requests to the ports in turn, and
//                                           prints each time and reply; a NUL ends every item
//   bench-rig watch PORT REQUEST            reads a stream until the input ends, and prints
//                                           "streaming" and then the longest gap
//   bench-rig seal LINE COUNT               prints how long libsodium takes to seal the lines
#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Arguments = std::vector<std::string>;

// The head names no length, so a stream may run on for as long as its writer likes. It opens the
// prepared stream_ and is a write of its own in the paced one.
constexpr std::string_view stream_head = "HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n";
constexpr std::string_view stream_end = "0\r\n\r\n";

// Throws with the step's name. No command catches it, so a failed step ends the process.
void require(bool succeeded, const char* step) {
  if (!succeeded) throw std::runtime_error(step);
}

// Adds no member to sockaddr_in, so sizeof(Loopback) is also the length that connect and bind
// expect. The port comes in the host's byte order; port 0 lets bind choose a free one.
struct Loopback : sockaddr_in {
  explicit Loopback(int port)
      : sockaddr_in{AF_INET, htons(static_cast<in_port_t>(port)), {htonl(INADDR_LOOPBACK)}} {}
  sockaddr* generic() { return reinterpret_cast<sockaddr*>(this); }
};

class Connection {
 public:
  explicit Connection(int socket) : socket_(socket) {
    const int on = 1;
    // Without this, the kernel may hold a small write back until earlier bytes are acknowledged,
    // and that delay would be counted in the times.
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  // Delegates first, so the object already counts as built when connect fails: the throw then runs
  // the destructor, which closes the socket.
  explicit Connection(const std::string& port) : Connection(socket(AF_INET, SOCK_STREAM, 0)) {
    require(connect(socket_, Loopback(std::stoi(port)).generic(), sizeof(Loopback)) == 0,
            "connect");
  }
  // The destructor closes the descriptor, so a copy would close it twice.
  Connection(const Connection&) = delete;
  ~Connection() { close(socket_); }

  // True only if the kernel took all the bytes. With MSG_NOSIGNAL a closed peer gives false
  // instead of a signal that ends the process; the paced stream relies on that to stop.
  bool write(std::string_view bytes) const {
    return send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == std::ssize(bytes);
  }

  // Appends whatever has arrived, after waiting for at least one byte. False stands for a closed
  // connection and for an error alike.
  bool read_some() {
    const ssize_t size = recv(socket_, landing_.data(), landing_.size(), 0);
    if (size > 0) received_.append(landing_.data(), size);
    return size > 0;
  }

  /// A whole request or reply, valid until the next call. Neither side ever sends ahead.
  std::optional<std::string_view> read_message() {
    for (received_.clear(); read_some();) {
      if (is_whole(received_)) return received_;
    }
    return std::nullopt;
  }

 private:
  // Called after each read on all the text so far. With "content-length: 5" the body "hel" is not
  // whole yet, and "hello" is.
  static bool is_whole(std::string_view message) {
    const auto head_end = message.find("\r\n\r\n");
    if (head_end == std::string_view::npos) return false;
    const std::string_view head = message.substr(0, head_end), body = message.substr(head_end + 4);
    if (head.contains("chunked")) return body.ends_with(stream_end);
    // The first letters are left off, so that "Content-Length: " and "content-length: " both
    // match. The number stops at the line break after it, which is there even when the field is
    // the head's last. A head without the field, as in a plain GET, is a whole message by itself.
    constexpr std::string_view length = "ength: ";
    const auto field = head.find(length);
    return field == std::string_view::npos ||
           body.size() >= std::strtoul(&head[field + length.size()], nullptr, 10);
  }

  int socket_;
  std::string received_;
  std::array<char, 65536> landing_;
};

std::string whole_reply(const std::string& body) {
  return "HTTP/1.1 200 OK\r\ncontent-length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The size is in hexadecimal, as chunked coding asks: 26 bytes begin with "1a".
std::string chunk(const std::string& bytes) {
  return (std::ostringstream() << std::hex << bytes.size() << "\r\n" << bytes << "\r\n").str();
}

/// Every reply is made beforehand. Like Ollama, it gives each line of a stream a chunk of its own.
class Ollama {
 public:
  // The final line counts as one of the lines: a count of 3 gives line, line, final line and the
  // end. A count of 1 or less leaves the final line alone. stream_ holds the head before this body
  // runs.
  Ollama(const std::string& line, const std::string& final_line, int count)
      : line_(chunk(line)), answer_(whole_reply(final_line)) {
    while (--count > 0) stream_ += line_;
    stream_.append(chunk(final_line)).append(stream_end);
  }

  // Takes over the socket and answers until the caller closes it. Many threads run this on one
  // Ollama; it is const and only reads the prepared replies, so they need no lock.
  void serve(int socket) const {
    Connection caller(socket);
    while (const auto request = caller.read_message()) {
      if (!request->starts_with("POST /api/chat")) {
        caller.write(about_models_);
      } else if (request->contains("paced")) {
        // This stream has no end of its own: it goes on, a line about every millisecond, until a
        // write fails because the caller has gone.
        for (caller.write(stream_head); caller.write(line_);) std::this_thread::sleep_for(1ms);
      } else {
        caller.write(request->contains(R"("stream":false)") ? answer_ : stream_);
      }
    }
  }

 private:
  std::string about_models_ = whole_reply(R"({"version":"0.12.3","models":[{"name":"llama3"}]})");
  std::string line_;
  std::string answer_;
  std::string stream_{stream_head};
};

void serve_chats(const Arguments& arguments) {
  const Ollama ollama(arguments.at(0), arguments.at(1), std::stoi(arguments.at(2)));
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  Loopback address(0);
  socklen_t size = sizeof address;
  // getsockname writes the port that bind chose back into the address.
  require(bind(listener, address.generic(), size) == 0 && listen(listener, 16) == 0 &&
              getsockname(listener, address.generic(), &size) == 0,
          "listen");
  // Printed once the socket listens, so a reader may connect at once. endl flushes, or the port
  // could stay in the buffer while the loop below runs.
  std::cout << ntohs(address.sin_port) << std::endl;
  // The detached threads point at the local ollama, which outlives them because this loop does not
  // return.
  for (;;) std::thread(&Ollama::serve, &ollama, accept(listener, nullptr, nullptr)).detach();
}

void time_requests(const Arguments& ports) {
  std::vector<std::string> requests;
  for (std::string request; std::getline(std::cin, request, '\0');) requests.push_back(request);
  // All connections are made before the first clock starts, so connecting is in no measured time.
  std::deque<Connection> servers(ports.begin(), ports.end());

  std::stringstream results;
  for (std::size_t turn = 0; turn < requests.size(); ++turn) {
    // With two ports, requests 0, 2 and 4 go to the first and 1, 3 and 5 to the second, so a drift
    // of the machine's speed touches both.
    Connection& server = servers[turn % servers.size()];
    const auto start = Clock::now();
    server.write(requests[turn]);
    const auto reply = server.read_message();
    require(reply.has_value(), "a server closed the connection before its reply");
    // The clock is read before the reply is copied. The copy is needed, as the reply's view ends
    // with this server's next read. Nothing is printed until all turns are over.
    results << (Clock::now() - start) / 1ns << ' ' << *reply << '\0';
  }
  std::cout << results.rdbuf();
}

void watch_stream(const Arguments& arguments) {
  Connection server(arguments.at(0));
  require(server.write(arguments.at(1)) && server.read_some() && server.read_some(), "begin");
  std::cout << "streaming" << std::endl;

  Clock::duration longest{};
  pollfd input{STDIN_FILENO, POLLIN};
  // Asks without waiting whether input is there or has ended. The question comes between reads, so
  // the end is noticed after the read in progress. Reads at 0, 1, 5 and 6 ms give a longest gap of
  // 4 ms.
  for (auto last = Clock::now(); poll(&input, 1, 0) == 0;) {
    require(server.read_some(), "read");
    const auto previous = std::exchange(last, Clock::now());
    longest = std::max(longest, last - previous);
  }
  std::cout << longest / 1ns << std::endl;
}

void time_sealing(const Arguments& arguments) {
  require(sodium_init() >= 0, "sodium_init");
  const std::vector<unsigned char> line(arguments.at(0).begin(), arguments.at(0).end());
  std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES> key{};
  std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES> nonce{};
  std::array<unsigned char, 48> associated{};
  std::vector<unsigned char> sealed(line.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES);
  // Made before the clock starts and reused for both encodings. Base64 needs four characters for
  // three bytes and a closing NUL, so a nonce of 24 bytes takes 33; twice the bytes of both is
  // enough for either.
  std::string text(2 * (nonce.size() + sealed.size()), '\0');
  const auto encode = [&](const auto& bytes) {
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  };

  const auto start = Clock::now();
  for (int left = std::stoi(arguments.at(1)); left > 0; --left) {
    // A nonce must not repeat under one key, so each line draws a new one, and the drawing is part
    // of the time.
    randombytes_buf(nonce.data(), nonce.size());
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data(), nullptr, line.data(), line.size(),
                                               associated.data(), associated.size(), nullptr,
                                               nonce.data(), key.data());
    encode(nonce);
    encode(sealed);
  }
  std::cout << (Clock::now() - start) / 1ns << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  // A missing or unknown command makes at() throw, as does a missing argument inside a command.
  const std::map<std::string, void (*)(const Arguments&)> commands{{"ollama", serve_chats},
                                                                   {"time", time_requests},
                                                                   {"watch", watch_stream},
                                                                   {"seal", time_sealing}};
  const Arguments words(argv + 1, argv + argc);
  commands.at(words.at(0))({words.begin() + 1, words.end()});
}

/*
 * Runs each HTTP request as one libcurl transfer on a shared CurlMulti and lets coroutines wait
 * for its results. Constructing the transfer starts it; from then on libcurl's callbacks collect
 * the head and the unread body and wake whoever waits in head or read_some. A reader that falls
 * behind makes the transfer pause, and its next read resumes it. HttpExchange passes its calls on
 * to the transfer, and HttpClient::fetch joins start, head and body into one reply.
 */
#include "http/client.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/text.hpp"
#include "base/url.hpp"
#include "http/curl_multi.hpp"
#include "http/transfer.hpp"
#include "platform/network.hpp"

namespace brisal_connector_core {
namespace {

/// A list of texts in libcurl's form.
class CurlList {
 public:
  void append(std::initializer_list<std::string_view> pieces) {
    SecretText entry;
    for (const std::string_view piece : pieces) entry.append(piece);
    entry.push_back('\0');
    // libcurl copies the entry, so the local text may go. Appending to a list that is not empty
    // returns the same first node, which is why only the first one is stored; resetting to it
    // again would free the list in use.
    curl_slist* first = curl_slist_append(first_.get(), entry.data());
    if (!first) throw std::bad_alloc();
    if (!first_) first_.reset(first);
  }
  [[nodiscard]] curl_slist* get() const { return first_.get(); }

 private:
  std::unique_ptr<curl_slist, CurlRelease<curl_slist_free_all>> first_;
};

// Rounds up and never gives less than 1, because libcurl takes 0 for its default or for no limit.
// In milliseconds, 1.2 ms becomes 2 and zero becomes 1.
template <class Unit>
long count_in(Duration duration) {
  return static_cast<long>(std::max<std::int64_t>(std::chrono::ceil<Unit>(duration).count(), 1));
}

// A line break would end the field early, and a NUL would cut it short, as libcurl reads C
// strings. The explicit length 3 keeps the NUL in the search set.
bool breaks_its_line(const HttpHeader& field) {
  return field.value.view().find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

class CurlTransfer final : public HttpExchange::Transfer {
 public:
  CurlTransfer(std::shared_ptr<CurlMulti> multi, const HttpClientOptions& options,
               HttpRequest request)
      : multi_(std::move(multi)),
        request_(std::move(request)),
        follows_redirects_(options.max_redirects > 0) {
    const auto url = Url::parse(request_.url);
    if (!easy_ || !url || std::ranges::any_of(request_.headers, breaks_its_line)) {
      // With an outcome set and nothing added to the pool, head and read_some fail at once instead
      // of waiting. Nothing was sent, so the error is NotConnected.
      progress_.outcome = CURLE_URL_MALFORMAT;
      return;
    }
    set(CURLOPT_URL, url->text().c_str());
    set_policy(options, *url);
    set_message();
    set_addresses(*url);
    set(CURLOPT_HEADERFUNCTION, &take_header_line);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_WRITEFUNCTION, &take_body_bytes);
    set(CURLOPT_WRITEDATA, this);
    // Must stay last: adding already drives the transfer, so callbacks may run before this
    // returns. The pool also keeps the address of progress_, so the object must not move.
    multi_->add(easy_.get(), progress_);
  }

  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;
  ~CurlTransfer() override {
    // The pool has to let go of the handle before the members that its callbacks write to are
    // destroyed.
    if (easy_) multi_->remove(easy_.get());
  }

  Task<Result<HttpResponseHead, HttpError>> head() override {
    while (!head_complete_ && !progress_.outcome) co_await progress_.changed.wait();
    // A complete head is returned even if the transfer has failed since; that failure then shows
    // in read_some.
    if (!head_complete_) co_return fail(error());
    co_return head_;
  }

  Task<Result<std::string_view, HttpError>> read_some() override {
    handed_out_.clear();
    while (unread_.empty() && !progress_.outcome) co_await progress_.changed.wait();
    // Bytes that arrived before a failure are handed out first, and the error comes with the next
    // call. After a good end, each further call returns an empty view.
    if (unread_.empty() && progress_.outcome != CURLE_OK) co_return fail(error());
    handed_out_.swap(unread_);
    // Resuming may deliver the held chunk from inside this call. It lands in unread_, so the swap
    // must come first to leave the returned view alone.
    if (std::exchange(paused_, false)) curl_easy_pause(easy_.get(), CURLPAUSE_CONT);
    co_return handed_out_.view();
  }

  // True from the moment approve_sending is first asked, just before the request goes out, so it
  // may say yes a little too early.
  [[nodiscard]] bool began_sending() const override {
    return attempted_ || info(CURLINFO_REQUEST_SIZE) > 0;
  }

 private:
  void set(CURLoption option, auto value) { curl_easy_setopt(easy_.get(), option, value); }

  void set_policy(const HttpClientOptions& options, const Url& url) {
    using std::chrono::milliseconds;
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
    set(CURLOPT_PROTOCOLS_STR, options.https_only ? "https" : "http,https");
    set(CURLOPT_SSLVERSION, long{CURL_SSLVERSION_TLSv1_2});
    // Windows would otherwise refuse every certificate while its revocation list is out of reach.
    set(CURLOPT_SSL_OPTIONS, long{CURLSSLOPT_REVOKE_BEST_EFFORT});
    set(CURLOPT_FOLLOWLOCATION, long{follows_redirects_});
    set(CURLOPT_MAXREDIRS, long{options.max_redirects});
    set(CURLOPT_MAXAGE_CONN, count_in<std::chrono::seconds>(options.idle_timeout));
    set(CURLOPT_CONNECTTIMEOUT_MS, count_in<milliseconds>(options.connect_timeout));
    if (request_.timeout) set(CURLOPT_TIMEOUT_MS, count_in<milliseconds>(*request_.timeout));
    // The slash ends the port or host name: without it, an origin ending in :808 would also match
    // :8080. When the option is off, the prefix stays empty and matches every target.
    if (options.redirects_keep_origin) required_prefix_ = url.origin() + '/';
    set(CURLOPT_PREREQFUNCTION, &approve_sending);
    set(CURLOPT_PREREQDATA, this);
    // libcurl repeats a request only when a kept connection proves dead, so a new one rules that
    // out. With given addresses, a kept connection might lead elsewhere, and this one must not
    // serve later requests.
    if (!request_.takes_kept_connection &&
        (request_.method != "GET" || !request_.addresses.empty())) {
      set(CURLOPT_FRESH_CONNECT, 1L);
      set(CURLOPT_FORBID_REUSE, 1L);
    }
    // Dropping a transfer must not block the network thread on a name look-up that hangs.
    set(CURLOPT_QUICK_EXIT, 1L);
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (!options.use_system_proxy) {
      set(CURLOPT_PROXY, "");
    } else if (const auto proxy = configured_proxy(url)) {
      set(CURLOPT_PROXY, proxy->c_str());
    }
  }

  void set_message() {
    // libcurl does not copy the body, so it is read from request_ while sending. An empty POST
    // still needs a non-null pointer, or libcurl would ask a read callback for the data.
    if (request_.method == "POST" || !request_.body.empty()) {
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
      set(CURLOPT_POSTFIELDS, request_.body.empty() ? "" : request_.body.data());
    }
    if (request_.method != "GET" && request_.method != "POST") {
      set(CURLOPT_CUSTOMREQUEST, request_.method.c_str());
    }
    for (const auto& [name, value] : request_.headers) fields_.append({name, ": ", value});
    // A name without a value switches off a field that libcurl would add.
    if (!request_.headers.find("Content-Type")) fields_.append({"Content-Type:"});
    // Otherwise libcurl may announce a larger body and wait for the server's go-ahead before
    // sending it.
    fields_.append({"Expect:"});
    set(CURLOPT_HTTPHEADER, fields_.get());
  }

  void set_addresses(const Url& url) {
    if (request_.addresses.empty()) return;
    for (std::string& address : request_.addresses) {
      // Colons also separate the parts of the entry below, so a bare IPv6 address needs brackets.
      if (address.contains(':') && !address.starts_with('['))
        address = fmt::format("[{}]", address);
    }
    const int port = url.port().value_or(url.scheme() == "https" ? 443 : 80);
    addresses_.append(
        {fmt::format("{}:{}:{}", url.host(), port, fmt::join(request_.addresses, ","))});
    // With a name cache of its own, the override does not outlast this request.
    name_cache_.reset(curl_share_init());
    curl_share_setopt(name_cache_.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    set(CURLOPT_SHARE, name_cache_.get());
    set(CURLOPT_RESOLVE, addresses_.get());
  }

  /// Asked whenever a connection is ready: also for each repetition and each redirect.
  static int approve_sending(CurlTransfer* self, char*, char*, int, int) {
    // The first sending always passes. A later one is refused if the request may take a kept
    // connection, or if its target lies outside required_prefix_.
    if (!std::exchange(self->attempted_, true)) return CURL_PREREQFUNC_OK;
    const char* target = "";
    curl_easy_getinfo(self->easy_.get(), CURLINFO_EFFECTIVE_URL, &target);
    const bool allowed = !self->request_.takes_kept_connection &&
                         std::string_view(target).starts_with(self->required_prefix_);
    return allowed ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
  }

  static std::size_t take_header_line(char* bytes, std::size_t, std::size_t size,
                                      CurlTransfer* self) {
    const std::string_view line = trim_ascii({bytes, size});
    // Trailers after the body come through here too, and are dropped. Returning anything but the
    // full size would make libcurl abort the transfer.
    if (self->head_complete_) return size;
    if (line.empty()) {
      self->end_head();
    } else if (const auto colon = line.find(':');
               colon != std::string_view::npos && !line.starts_with("HTTP/")) {
      self->head_.headers.add(line.substr(0, colon), trim_ascii(line.substr(colon + 1)));
    }
    return size;
  }

  void end_head() {
    head_.status = static_cast<std::uint16_t>(info(CURLINFO_RESPONSE_CODE));
    const bool followed =
        follows_redirects_ && head_.status / 100 == 3 && head_.headers.find("Location");
    // Interim replies and followed redirects are not the final head, so their fields are cleared
    // for the next one. A 302 with Location is dropped when redirects are followed, but is final
    // when max_redirects is 0.
    head_complete_ = head_.status >= 200 && !followed;
    if (!head_complete_) head_ = {};
    progress_.changed.notify_all();
  }

  static std::size_t take_body_bytes(char* bytes, std::size_t, std::size_t size,
                                     CurlTransfer* self) {
    // Checked before appending, so unread_ may exceed the limit by part of one chunk. libcurl
    // keeps a refused chunk and delivers it again on resuming, so none of it may be stored here.
    if (self->unread_.size() >= max_unread_bytes) {
      self->paused_ = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    self->unread_.append({bytes, size});
    self->progress_.changed.notify_all();
    return size;
  }

  [[nodiscard]] long info(CURLINFO which) const {
    long value = 0;
    if (easy_) curl_easy_getinfo(easy_.get(), which, &value);
    return value;
  }

  [[nodiscard]] HttpError error() const {
    if (progress_.outcome == CURLE_OPERATION_TIMEDOUT) return HttpError::Timeout;
    return began_sending() ? HttpError::Broken : HttpError::NotConnected;
  }

  // Destruction runs from the bottom up: easy_ goes before the lists, the name cache and the body
  // it refers to, and the pool goes last.
  std::shared_ptr<CurlMulti> multi_;
  HttpRequest request_;
  bool follows_redirects_;
  std::string required_prefix_;
  CurlList fields_;
  CurlList addresses_;
  std::unique_ptr<CURLSH, CurlRelease<curl_share_cleanup>> name_cache_;
  std::unique_ptr<CURL, CurlRelease<curl_easy_cleanup>> easy_{curl_easy_init()};

  TransferProgress progress_;
  bool attempted_ = false;
  HttpResponseHead head_;
  bool head_complete_ = false;
  SecretText unread_;
  SecretText handed_out_;
  bool paused_ = false;
};

}  // namespace

HttpExchange::HttpExchange(std::shared_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
HttpExchange::HttpExchange(HttpExchange&&) noexcept = default;
HttpExchange& HttpExchange::operator=(HttpExchange&&) noexcept = default;
HttpExchange::~HttpExchange() = default;

Task<Result<HttpResponseHead, HttpError>> HttpExchange::head() { return transfer_->head(); }

Task<Result<std::string_view, HttpError>> HttpExchange::read_some() {
  return transfer_->read_some();
}

bool HttpExchange::began_sending() const { return transfer_->began_sending(); }

Task<Result<SecretText, HttpError>> HttpExchange::read_all(std::size_t max_bytes) {
  SecretText body;
  for (;;) {
    const auto bytes = co_await read_some();
    if (!bytes) co_return fail(bytes);
    if (bytes->empty()) co_return body;
    // The body never exceeds the limit, so the subtraction cannot wrap, whereas a sum could with
    // unbounded_body. With a limit of 10 and 8 bytes read, 2 more pass and 3 fail.
    if (bytes->size() > max_bytes - body.size()) co_return fail(HttpError::TooLarge);
    body.append(*bytes);
  }
}

HttpClient::HttpClient(HttpClientOptions options)
    : options_(options), multi_(std::make_shared<CurlMulti>()) {}

HttpExchange HttpClient::start(HttpRequest request) const {
  // The transfer shares ownership of the pool, so an exchange may outlive the client that started
  // it.
  return HttpExchange(std::make_shared<CurlTransfer>(multi_, options_, std::move(request)));
}

Task<Result<HttpResponse, HttpError>> HttpClient::fetch(HttpRequest request,
                                                        std::size_t max_body_bytes) const {
  // Starting already drives the transfer, so a cancelled task has to stop before that.
  if ((co_await CurrentScope()).cancelled()) throw Cancelled();
  HttpExchange exchange = start(std::move(request));
  auto head = co_await exchange.head();
  if (!head) co_return fail(head);
  auto body = co_await exchange.read_all(max_body_bytes);
  if (!body) co_return fail(body);
  co_return HttpResponse{std::move(*head), std::move(*body)};
}

HttpClient build_loopback_client() { return HttpClient({.connect_timeout = 3s}); }

}  // namespace brisal_connector_core

// One of the two files that see Beast, which is slow to compile; the loopback client is the other.
#include "http/request_parser.hpp"

#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/status.hpp>
#include <limits>
#include <optional>
#include <utility>

namespace brisal_connector_core {
namespace {

namespace http = boost::beast::http;
using boost::beast::error_code;
using boost::beast::string_view;

/// A target that is a whole URL, split into its authority and the path and query that follow it.
struct AbsoluteTarget {
  std::string_view authority;
  std::string_view resource;
};

std::optional<AbsoluteTarget> as_absolute(std::string_view target) {
  const auto scheme_end = target.find("://");
  if (target.starts_with('/') || scheme_end == std::string_view::npos) return std::nullopt;
  const std::string_view rest = target.substr(scheme_end + 3);
  const std::size_t resource = std::min(rest.find_first_of("/?"), rest.size());
  return AbsoluteTarget{rest.substr(0, resource), rest.substr(resource)};
}

}  // namespace

class RequestParser::Collector final : public http::basic_parser<true> {
 public:
  Collector() {
    header_limit(max_head_bytes);
    body_limit(std::numeric_limits<std::uint64_t>::max());
    // As many fields as a site or the tunnel client sends, so that the list grows only once.
    head.headers.reserve(16);
  }

  RequestHead head;
  bool http_1_0 = false;
  SecretText body;

 private:
  void on_request_impl(http::verb, string_view method, string_view target, int version,
                       error_code&) override {
    const auto absolute = as_absolute(target);
    has_absolute_target_ = absolute.has_value();
    if (absolute) head.authority = absolute->authority;
    const std::string_view resource = absolute ? absolute->resource : std::string_view(target);
    const std::string_view path = resource.substr(0, resource.find('?'));
    head.method = method;
    head.path = path.empty() ? "/" : path;
    head.has_query = path.size() < resource.size();
    http_1_0 = version == 10;
  }

  void on_field_impl(http::field field, string_view name, string_view value,
                     error_code& error) override {
    if (++fields_ > max_head_fields) error = http::error::header_limit;
    // A trailer comes after the checks, so it must not join the fields that they read.
    if (is_header_done()) return;
    // Two would leave it to each reader which one counts: a check could read one, a router the
    // other.
    if (field == http::field::host && std::exchange(has_host_, true)) {
      error = http::error::bad_value;
    }
    head.headers.add(name, std::string_view(value));
  }

  void on_header_impl(error_code& error) override {
    // HTTP/1.1 asks for the field even beside a whole URL.
    if (!http_1_0 && !has_host_) error = http::error::bad_value;
    if (!has_absolute_target_) head.authority = head.headers.find("host").value_or("");
  }

  std::size_t on_body_impl(string_view bytes, error_code&) override {
    body.append(bytes);
    return bytes.size();
  }

  std::size_t on_chunk_body_impl(std::uint64_t, string_view bytes, error_code& error) override {
    return on_body_impl(bytes, error);
  }

  void on_response_impl(int, string_view, int, error_code&) override {}
  void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
  void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
  void on_finish_impl(error_code&) override {}

  std::size_t fields_ = 0;
  bool has_host_ = false;
  bool has_absolute_target_ = false;
};

RequestParser::RequestParser() : collector_(std::make_unique<Collector>()) {}
RequestParser::~RequestParser() = default;

Result<std::size_t, ParseError> RequestParser::feed(std::string_view bytes) {
  if (bytes.empty()) return 0;
  error_code error;
  const auto used = collector_->put(boost::asio::const_buffer(bytes.data(), bytes.size()), error);
  if (error == http::error::header_limit) return fail(ParseError::HeadTooLarge);
  if (error && error != http::error::need_more) return fail(ParseError::Malformed);
  if (error && used == 0 && bytes.size() >= max_head_bytes) return fail(ParseError::HeadTooLarge);
  return used;
}

bool RequestParser::has_head() const { return collector_->is_header_done(); }
bool RequestParser::is_done() const { return collector_->is_done(); }
const RequestHead& RequestParser::head() const { return collector_->head; }
bool RequestParser::is_http_1_0() const { return collector_->http_1_0; }
bool RequestParser::keep_alive() const { return collector_->keep_alive(); }
SecretText& RequestParser::body() { return collector_->body; }

std::optional<std::uint64_t> RequestParser::declared_length() const {
  const auto length = collector_->content_length();
  return length ? std::optional(*length) : std::nullopt;
}

std::string_view reason_phrase(std::uint16_t status) {
  return http::obsolete_reason(http::int_to_status(status));
}

}  // namespace brisal_connector_core

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <tuple>

#include "platform/system.hpp"

namespace brisal_connector_core {

std::optional<std::string> default_route_address() {
  namespace ip = boost::asio::ip;
  boost::asio::io_context context;
  // Addresses reserved for documentation: only the default route leads there.
  for (const char* far_away : {"192.0.2.1", "2001:db8::1"}) {
    ip::udp::socket socket(context);
    boost::system::error_code error;
    // Connecting a datagram socket only chooses the route; `error` says whether there is one.
    std::ignore = socket.connect({ip::make_address(far_away), 9}, error);
    if (error) continue;
    const auto local = socket.local_endpoint(error);
    if (!error) return local.address().to_string();
  }
  return std::nullopt;
}

}  // namespace brisal_connector_core

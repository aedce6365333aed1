// Registers a callback for a stop, named without its namespace: taking it away waits for the
// callback while it runs.
#include <thread>

using namespace std;

int main() {
  stop_source source;
  {
    stop_callback on_stop(source.get_token(), [] {});
  }
  source.request_stop();
}

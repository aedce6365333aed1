// One instance for each login session: the first owns a name on the session bus, and a later one
// hands it its command line there.
#pragma once

#include <gio/gio.h>

#include <functional>

#include "shell/linux/glib.hpp"
#include "shell/shell.hpp"

namespace brisal_ai_connector {

class SingleInstance {
 public:
  using Handler = std::function<void(CommandLine)>;

  /// The handler is called from the main loop.
  explicit SingleInstance(Handler on_second_instance);

  /// False once another instance has taken the command line.
  [[nodiscard]] bool claim(const CommandLine& arguments);
  void release();

 private:
  void publish();
  bool take_name();
  bool hand_over(const CommandLine& arguments);

  Handler on_second_instance_;
  Owned<GDBusConnection> bus_;
};

}  // namespace brisal_ai_connector

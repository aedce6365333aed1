/*
 * Decides over the session bus whether this process is the first instance. claim() publishes an
 * object with a Start method, then asks for the bus name; if the name is taken, it calls Start on
 * the owner with its own arguments. In the owner, on_start turns them back into a command line for
 * the handler. Calls to the bus block until they are answered or time out.
 */
#include "shell/linux/single_instance.hpp"

#include "identity.hpp"

namespace brisal_ai_connector {
namespace {

constexpr const char* bus_name = c_string(app_identifier);
constexpr const char* object_path = "/de/brisal/ai/connector";
constexpr const char* interface_name = "de.brisal.ai.connector.Instance";
constexpr const char* interface_xml = R"(
  <node><interface name="de.brisal.ai.connector.Instance">
    <method name="Start"><arg type="aay" name="arguments"/></method>
  </interface></node>)";

constexpr guint32 do_not_queue = 4;
constexpr guint32 name_is_taken = 3;
constexpr int default_timeout = -1;
constexpr int max_attempts = 2;

GVariant* ask_bus(GDBusConnection* bus, const char* method, GVariant* parameters) {
  return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", method, parameters,
                                     G_VARIANT_TYPE("(u)"), {}, default_timeout, nullptr, nullptr);
}

void on_start(GDBusConnection*, const char*, const char*, const char*, const char*,
              GVariant* parameters, GDBusMethodInvocation* invocation, gpointer handler) {
  g_autofree const char** texts = nullptr;
  // This format borrows the strings from `parameters` and allocates only the array, so only the
  // array is freed. The arguments are copied before the handler gets them.
  g_variant_get(parameters, "(^a&ay)", &texts);
  CommandLine arguments;
  for (const char** text = texts; *text; ++text) arguments.emplace_back(*text);
  (*static_cast<SingleInstance::Handler*>(handler))(std::move(arguments));
  // The reply comes after the handler has returned, so the waiting instance takes it as proof of
  // the hand-over.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace

SingleInstance::SingleInstance(Handler on_second_instance)
    : on_second_instance_(std::move(on_second_instance)),
      bus_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {}

bool SingleInstance::claim(const CommandLine& arguments) {
  // Without a bus there is no keyring either, and the window will say that the start failed.
  if (!bus_) return true;
  // The object must exist before the name is owned: a later instance calls Start as soon as it
  // sees the name taken.
  publish();
  // The owner of the name may be just leaving.
  for (int attempt = 0; attempt < max_attempts; ++attempt) {
    if (take_name()) return true;
    if (hand_over(arguments)) break;
  }
  return false;
}

// Frees the name while this process is still running, so that another one can claim it.
void SingleInstance::release() {
  if (!bus_) return;
  g_autoptr(GVariant) reply = ask_bus(bus_.get(), "ReleaseName", g_variant_new("(s)", bus_name));
}

void SingleInstance::publish() {
  static constexpr GDBusInterfaceVTable methods{.method_call = on_start};
  g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(interface_xml, nullptr);
  // GDBus keeps the bare address of the handler, so this object must neither move nor die while
  // calls can arrive.
  g_dbus_connection_register_object(bus_.get(), object_path, node->interfaces[0], &methods,
                                    &on_second_instance_, nullptr, nullptr);
}

bool SingleInstance::take_name() {
  g_autoptr(GVariant) reply =
      ask_bus(bus_.get(), "RequestName", g_variant_new("(su)", bus_name, do_not_queue));
  // Without a reply the outcome stays 0, which differs from 3, so a failed request lets the
  // program start.
  guint32 outcome = 0;
  if (reply) g_variant_get(reply, "(u)", &outcome);
  return outcome != name_is_taken;
}

bool SingleInstance::hand_over(const CommandLine& arguments) {
  GVariantBuilder texts;
  g_variant_builder_init(&texts, G_VARIANT_TYPE_BYTESTRING_ARRAY);
  // Each argument is copied because a bytestring needs a null character at its end, which is added
  // to the copy.
  for (SecretText argument : arguments) {
    argument.push_back('\0');
    g_variant_builder_add_value(&texts, g_variant_new_bytestring(argument.data()));
  }
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus_.get(), bus_name, object_path, interface_name, "Start", g_variant_new("(aay)", &texts),
      nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, default_timeout, nullptr, nullptr);
  return reply != nullptr;
}

}  // namespace brisal_ai_connector

// GLib's objects and signals, in the terms of C++.
#pragma once

#include <glib-object.h>

#include <functional>
#include <memory>
#include <utility>

namespace brisal_ai_connector {

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

template <class Object>
using Owned = std::unique_ptr<Object, Unref>;

/// Has `handler` called with the signal's own parameters, for as long as the object lives.
template <class Return, class... Parameters>
void on_signal(gpointer object, const char* signal, std::function<Return(Parameters...)> handler) {
  using Handler = decltype(handler);
  const auto call = +[](gpointer, Parameters... parameters, gpointer data) {
    return (*static_cast<Handler*>(data))(parameters...);
  };
  const auto destroy = [](gpointer data, GClosure*) {
    const std::unique_ptr<Handler> owned(static_cast<Handler*>(data));
  };
  g_signal_connect_data(object, signal, G_CALLBACK(call),
                        std::make_unique<Handler>(std::move(handler)).release(), destroy, {});
}

template <class Lambda>
void on_signal(gpointer object, const char* signal, Lambda handler) {
  on_signal(object, signal, std::function(std::move(handler)));
}

}  // namespace brisal_ai_connector

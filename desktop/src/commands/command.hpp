// Turns a plain function into a command that the page can call.
//
//   Task<ConfigResult> set_paused(ConnectorRuntime& runtime, bool paused);
//   command<set_paused>("set_paused", "paused")
//
// The first parameter says what the function needs: the `Application`, or else its `DesktopState`
// or the `ConnectorRuntime`, which exist only once the start-up has succeeded. The others are read
// from the page's arguments under the given keys; an optional one may be missing. The function
// gives nothing, a value, or a `Result` whose error `command_error` knows, or a `Task` of these.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "application.hpp"
#include "commands/error.hpp"

namespace brisal_ai_connector {

struct Command {
  static constexpr std::size_t max_arguments = 6;

  std::string_view name;
  std::array<std::string_view, max_arguments> keys;
  Task<Answer> (*run)(const Command& command, Application& app, const Json& arguments);
};

/// For a command that needs the connector and more of the application besides.
struct RunningApplication {
  Application& app;
  DesktopState& state;
};

namespace binding {

// A call that is refused before it runs is answered with a text, never with a `CommandError`.
[[nodiscard]] Answer not_started(const Command& command);
[[nodiscard]] Answer bad_argument(const Command& command, std::string_view key,
                                  const Json& arguments);

/// Only a command that needs the `Application` alone runs before the state exists.
template <class Need>
Need supply(Application& app) {
  // NOLINTBEGIN(bugprone-unchecked-optional-access): `Binding::run` has checked for the state.
  if constexpr (std::is_same_v<Need, Application&>) {
    return app;
  } else if constexpr (std::is_same_v<Need, DesktopState&>) {
    return *app.state;
  } else if constexpr (std::is_same_v<Need, RunningApplication>) {
    return {app, *app.state};
  } else {
    return app.state->runtime;
  }
  // NOLINTEND(bugprone-unchecked-optional-access)
}

template <class T>
bool read_argument(const Json& arguments, std::string_view key, T& value) {
  const Json* given = json_member(arguments, key);
  return given ? JsonCodec<T>::read(*given, value) : JsonCodec<T>::read(Json(), value);
}

template <class T>
Answer to_answer(const T& value) {
  return Answer(std::in_place, to_json(value));
}

template <class T, class E>
Answer to_answer(const Result<T, E>& result) {
  if (!result) return Answer(std::unexpect, to_json(command_error(result.error())));
  if constexpr (std::is_void_v<T>) {
    return Answer();
  } else {
    return to_answer(*result);
  }
}

template <class T>
inline constexpr bool is_task = false;
template <class T>
inline constexpr bool is_task<Task<T>> = true;

template <auto function>
struct Binding;

template <class Return, class Need, class... Parameters, Return (*function)(Need, Parameters...)>
struct Binding<function> {
  static constexpr std::size_t argument_count = sizeof...(Parameters);

  static Task<Answer> run(const Command& command, Application& app, const Json& arguments) {
    if (!std::is_same_v<Need, Application&> && !app.state) co_return not_started(command);

    std::tuple<std::remove_cvref_t<Parameters>...> values;
    std::size_t read = 0;
    const auto read_one = [&](auto& value) {
      if (!read_argument(arguments, command.keys[read], value)) return false;
      ++read;
      return true;
    };
    const auto read_all = [&](auto&... value) { return (read_one(value) && ...); };
    if (!std::apply(read_all, values))
      co_return bad_argument(command, command.keys[read], arguments);

    const auto call = [&](auto&... value) {
      return function(supply<Need>(app), std::move(value)...);
    };
    if constexpr (std::is_void_v<Return>) {
      std::apply(call, values);
      co_return Answer();
    } else if constexpr (std::is_same_v<Return, Task<>>) {
      co_await std::apply(call, values);
      co_return Answer();
    } else if constexpr (is_task<Return>) {
      co_return to_answer(co_await std::apply(call, values));
    } else {
      co_return to_answer(std::apply(call, values));
    }
  }
};

}  // namespace binding

template <auto function, class... Keys>
  requires(sizeof...(Keys) == binding::Binding<function>::argument_count)
constexpr Command command(std::string_view name, Keys... keys) {
  return {name, {keys...}, binding::Binding<function>::run};
}

// The command table, in its groups.

[[nodiscard]] std::span<const Command> application_commands();
[[nodiscard]] std::span<const Command> settings_commands();
[[nodiscard]] std::span<const Command> pairing_commands();
[[nodiscard]] std::span<const Command> image_commands();

}  // namespace brisal_ai_connector

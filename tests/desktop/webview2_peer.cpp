// A stand-in for the WebView2 runtime, which Wine lacks. It draws nothing: it reports what the host
// does as JSON lines on the standard output, and raises the events that the standard input asks
// for. harness/web-view.ts is the other end. It shares no declaration with the host.
#include <objbase.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "base/json.hpp"
#include "base/thread_sync.hpp"
#include "platform/windows/win32.hpp"

namespace {

using namespace brisal_connector_core;

// One call makes one line. The flush matters: into a pipe, the output would otherwise wait in the
// buffer while the other end waits for it.
void report(std::string_view call, const Json& value = nullptr) {
  std::puts(write_json(JsonObject{{"call", call}, {"value", value}}).c_str());
  std::fflush(stdout);
}

Json text(LPCWSTR wide) { return Json(std::string_view(repair_from_wide(wide))); }

// Leaves at once, without destructors or exit handlers, so that a broken rule can't be followed by
// further calls. The report has been flushed by then.
[[noreturn]] void broken(const char* rule) {
  report("broken", rule);
  std::_Exit(3);
}

/// A COM object that lives for ever. A call of a slot that was not filled ends the process.
class Object {
 public:
  // A COM pointer leads to a pointer to a table of functions, so table_ has to stay the first
  // member. Slots 0 to 2 belong to IUnknown. AddRef and Release are filled here and answer 1, as
  // nothing is ever freed; QueryInterface stays a broken rule.
  Object() {
    table_ = methods_.data();
    methods_.fill(reinterpret_cast<void*>(+[] { broken("a call of an unknown slot"); }));
    for (const std::size_t counting : {1, 2}) with(counting, [](Object*) { return S_FALSE; });
  }
  // A copy's table_ would still point into the methods_ of the object it was copied from.
  Object(const Object&) = delete;

  // The plus turns a lambda into a plain function pointer, which works only if it captures
  // nothing. The cast drops the signature, so the compiler can't tell when a method's parameters
  // differ from those the host passes to that slot. They begin with the object itself.
  Object& with(std::size_t slot, auto method) {
    methods_.at(slot) = reinterpret_cast<void*>(+method);
    return *this;
  }

 private:
  [[maybe_unused]] void** table_ = nullptr;
  std::array<void*, 64> methods_;
};

Object environment, controller, view, settings;
Object navigation, new_window, message, exchange, request, response;

/// The host's handler, once it has proved to be of this interface.
IUnknown* as_interface(IUnknown* handler, const wchar_t* id) {
  IID wanted{};
  void* found = nullptr;
  IIDFromString(id, &wanted);
  // QueryInterface hands over a reference of its own. complete gives it back after its one call,
  // while subscribe keeps it for later events.
  if (FAILED(handler->QueryInterface(wanted, &found))) broken("a handler of another interface");
  return static_cast<IUnknown*>(found);
}

// Slot 3 is the first after IUnknown's three, the handler's own method. First and Second must be
// the very types it takes, since the cast hides a mismatch.
template <class First, class Second>
void invoke(IUnknown* handler, First first, Second second) {
  using Invoke = HRESULT (*)(IUnknown*, First, Second);
  (*reinterpret_cast<Invoke**>(handler))[3](handler, first, second);
}

// As the real runtime does, it calls back from the host's message loop and never from within a
// call.

HWND mailbox = nullptr;

// A message carries only numbers, so the step moves to the heap and its address travels;
// run_posted takes it back and frees it. Any thread may call this, and the step runs on the thread
// that made the mailbox.
void later(std::function<void()> step) {
  const auto posted = std::make_unique<std::function<void()>>(std::move(step)).release();
  PostMessageW(mailbox, WM_APP, 0, reinterpret_cast<LPARAM>(posted));
}

// The window also gets messages of the system, from its creation on, whose data is no step; hence
// the test of the kind before the cast.
LRESULT CALLBACK run_posted(HWND window, UINT kind, WPARAM word, LPARAM data) {
  if (kind != WM_APP) return DefWindowProcW(window, kind, word, data);
  const std::unique_ptr<std::function<void()>> step(reinterpret_cast<std::function<void()>*>(data));
  (*step)();
  return 0;
}

// The handler is checked here, within the host's call, and the reference held by the step keeps it
// alive until it is called. The result is passed on as a bare pointer, so it must outlive the
// step: the callers give static objects or a literal.
HRESULT complete(IUnknown* handler, const wchar_t* id, const void* result) {
  later([done = as_interface(handler, id), result] {
    invoke(done, S_OK, result);
    done->Release();
  });
  return S_OK;
}

/// The host's handlers, by the names under which the input raises their events.
std::map<std::string, IUnknown*, std::less<>> handlers;
/// The line of input that is being carried out, and what the host has made of it.
Json event;
JsonObject outcome;

// A later handler under the same name takes the place of the earlier one.
HRESULT subscribe(const char* name, IUnknown* handler, const wchar_t* id) {
  handlers[name] = as_interface(handler, id);
  return S_OK;
}

// Empty if the line has no such member or it is no text.
std::string_view event_member(std::string_view key) {
  return json_text(json_member(event, key)).value_or("");
}

// COM's rule is that the receiver frees such a string with CoTaskMemFree, so it has to come from
// CoTaskMemAlloc. The extra character is for the closing zero: "abc" takes four.
HRESULT hand_out(std::string_view key, LPWSTR* copy) {
  const std::wstring wide = to_wide(event_member(key));
  *copy = static_cast<LPWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(wchar_t)));
  std::wcscpy(*copy, wide.c_str());
  return S_OK;
}

// The object is a template argument and not a capture, so the lambda still converts to the
// function pointer that a slot needs.
template <Object* object>
constexpr auto give = [](Object*, Object** found) { return *found = object, S_OK; };
constexpr auto give_uri = [](Object*, LPWSTR* uri) { return hand_out("uri", uri); };
constexpr auto ignore = [](Object*) { return S_OK; };

HRESULT reported(std::string_view call, const Json& value = nullptr) {
  report(call, value);
  return S_OK;
}

// Reads the stream to its end at once, so that the body is in the outcome of the current event.
// The outcome is replaced as a whole: "answered" is added to it afterwards, when the host hands
// the response to the exchange.
HRESULT create_response(Object*, IStream* stream, int status, LPCWSTR, LPCWSTR headers,
                        Object** created) {
  std::string body;
  std::array<char, 4096> piece{};
  for (ULONG size = 0; SUCCEEDED(stream->Read(piece.data(), piece.size(), &size)) && size > 0;) {
    body.append(piece.data(), size);
  }
  outcome = {{"status", status}, {"headers", text(headers)}, {"body", body}};
  *created = &response;
  return S_OK;
}

// The numbers are positions in the interfaces' tables, counted from IUnknown's first method. A
// wrong one would answer another method's call. A method the host starts to use needs its slot
// here, or the call ends the process.
void fill_browser() {
  environment
      .with(3,
            [](Object*, HWND, IUnknown* done) {
              return complete(done, L"{6c4819f3-c9b7-4260-8127-c9f5bde7f68c}", &controller);
            })
      .with(4, create_response);
  controller.with(4, [](Object*, BOOL visible) { return reported("visible", visible != 0); })
      .with(6,
            [](Object*, RECT area) {
              // Width and height, not corners: from left 10 to right 110 is 100.
              return reported("size", JsonArray{area.right - area.left, area.bottom - area.top});
            })
      .with(12, ignore)
      .with(23, ignore)
      .with(24, [](Object*) { return reported("close"); })
      .with(25, give<&view>);
  settings.with(10, ignore)
      .with(12, [](Object*, BOOL enabled) { return reported("developer tools", enabled != 0); })
      .with(14, ignore)
      .with(16, [](Object*, BOOL allowed) { return reported("host objects", allowed != 0); })
      .with(18, ignore);
}

// The names given to subscribe are those that the input uses, and each must also be a key of the
// arguments in carry_out.
void fill_view() {
  view.with(3, give<&settings>)
      .with(5, [](Object*, LPCWSTR uri) { return reported("navigate", text(uri)); })
      .with(7,
            [](Object*, IUnknown* handler) {
              return subscribe("navigation", handler, L"{9adbe429-f36d-432b-9ddc-f8881fbd76e3}");
            })
      .with(25,
            [](Object*, IUnknown* handler) {
              return subscribe("crash", handler, L"{79e0aea4-990b-42d9-aa1d-0fcc2e5bc7f1}");
            })
      .with(27,
            [](Object*, LPCWSTR script, IUnknown* done) {
              // The script is copied now, as its pointer is the host's. The report is posted ahead
              // of the completion, and posted steps run in order, so the script's line comes
              // before anything its handler causes.
              later([source = text(script)] { report("script", source); });
              return complete(done, L"{b99369f3-9b11-47b5-bc6f-8e7895fcea17}", L"1");
            })
      .with(31, [](Object*) { return reported("reload"); })
      .with(32, [](Object*, LPCWSTR json) { return reported("message", text(json)); })
      .with(34,
            [](Object*, IUnknown* handler) {
              return subscribe("message", handler, L"{57213f19-00e6-49fa-8e07-898ea01ecbd2}");
            })
      .with(44,
            [](Object*, IUnknown* handler) {
              return subscribe("new window", handler, L"{d4c185fe-c81c-4989-97af-2d3fa7ab5651}");
            })
      .with(55,
            [](Object*, IUnknown* handler) {
              return subscribe("request", handler, L"{ab00b74c-15f1-4646-80e8-e76341d25d71}");
            })
      .with(57, [](Object*, LPCWSTR pattern) { return reported("filter", text(pattern)); });
}

void fill_event_arguments() {
  constexpr auto refuse = [](Object*, BOOL refused) {
    return outcome["refused"] = refused != 0, S_OK;
  };
  navigation.with(3, give_uri).with(8, refuse);
  new_window.with(6, refuse);
  message.with(3, give_uri).with(5, [](Object*, LPWSTR* sent) { return hand_out("text", sent); });
  request.with(3, give_uri);
  // There is one response object, so comparing addresses tells whether the host gave back the one
  // it had created.
  exchange.with(3, give<&request>).with(5, [](Object*, Object* given) {
    return outcome["answered"] = given == &response, S_OK;
  });
}

/// For what the user or the system would do: the close button, the tray's menu, signing out.
void post_to_window() {
  const auto number = [](std::string_view key) { return event.at(key).to_number<UINT>(); };
  // Looks the window up by its class name, not by its title.
  const HWND window = FindWindowW(to_wide(event_member("window")).c_str(), nullptr);
  if (!window) broken("a missing window");
  // Posted and not sent, so the outcome's line does not wait for the host to handle it.
  PostMessageW(window, number("message"), number("word"), 0);
}

// The handler runs inside invoke, and its calls to the objects read event and fill outcome. The
// report after it therefore holds what the host did before returning; what it puts off is not in
// it. An event without a handler reports an empty outcome.
void carry_out(const std::string& line) {
  static const std::map<std::string_view, Object*> arguments{
      {"navigation", &navigation}, {"new window", &new_window}, {"message", &message},
      {"request", &exchange},      {"crash", nullptr},
  };
  event = parse_json(line).value();
  outcome = {};
  if (const std::string_view name = event_member("event"); name == "post") {
    post_to_window();
  } else if (const auto handler = handlers.find(name); handler != handlers.end()) {
    invoke(handler->second, &view, arguments.at(name));
  }
  report("outcome", outcome);
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT CreateWebViewEnvironmentWithOptionsInternal(
    bool, int, LPCWSTR data_folder, IUnknown*, IUnknown* done) {
  // A runtime that is installed but cannot start, as when its folder is not readable.
  if (std::getenv("WEBVIEW2_PEER_REFUSES")) return E_ACCESSDENIED;
  // The window exists only for messages and belongs to the calling thread, whose message loop thus
  // runs all the posted steps. It has to exist before the first call of later, below.
  const WNDCLASSW kind{.lpfnWndProc = run_posted, .lpszClassName = L"webview2-peer"};
  RegisterClassW(&kind);
  mailbox = CreateWindowExW(0, kind.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            nullptr, nullptr);
  fill_browser();
  fill_view();
  fill_event_arguments();
  // Reading blocks, so it has a thread of its own. That thread only posts the lines; carrying them
  // out there would call the host's handlers from a foreign thread.
  start_detached_thread([] {
    for (std::string line; std::getline(std::cin, line);) later([line] { carry_out(line); });
  });
  report("data folder", text(data_folder));
  return complete(done, L"{4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d}", &environment);
}

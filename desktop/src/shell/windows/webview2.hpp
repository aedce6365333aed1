// The little that the shell uses of WebView2's binary interface. A method is named as WebView2
// names it, and is found by its slot in the object's table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/windows/com.hpp"

namespace brisal_ai_connector::webview2 {

/// Never made, only pointed at: what lies there is the runtime's object.
class Object {
 public:
  Object() = delete;

  ULONG AddRef() { return call<1>(); }
  ULONG Release() { return call<2>(); }

 protected:
  template <std::size_t Slot, class... Parameters>
  HRESULT call(Parameters... parameters) {
    using Method = HRESULT (*)(Object*, Parameters...);
    return (*reinterpret_cast<Method* const*>(this))[Slot](this, parameters...);
  }

  /// The registration is never undone, so its token is dropped.
  template <std::size_t Slot, class Handler>
  HRESULT subscribe(typename Handler::Function handler) {
    std::int64_t token = 0;
    return call<Slot>(Handler::of(std::move(handler)).Get(), &token);
  }
};

struct Controller;
struct Environment;
struct WebView;

struct Settings : Object {
  HRESULT put_IsStatusBarEnabled(BOOL enabled) { return call<10>(enabled); }
  HRESULT put_AreDevToolsEnabled(BOOL enabled) { return call<12>(enabled); }
  HRESULT put_AreDefaultContextMenusEnabled(BOOL enabled) { return call<14>(enabled); }
  HRESULT put_AreHostObjectsAllowed(BOOL allowed) { return call<16>(allowed); }
  HRESULT put_IsZoomControlEnabled(BOOL enabled) { return call<18>(enabled); }
};

struct WebResourceRequest : Object {
  HRESULT get_Uri(LPWSTR* uri) { return call<3>(uri); }
};

struct WebResourceRequestedArgs : Object {
  HRESULT get_Request(WebResourceRequest** request) { return call<3>(request); }
  HRESULT put_Response(IUnknown* response) { return call<5>(response); }
};

struct WebMessageReceivedArgs : Object {
  HRESULT get_Source(LPWSTR* uri) { return call<3>(uri); }
  HRESULT TryGetWebMessageAsString(LPWSTR* text) { return call<5>(text); }
};

struct NavigationStartingArgs : Object {
  HRESULT get_Uri(LPWSTR* uri) { return call<3>(uri); }
  HRESULT put_Cancel(BOOL cancel) { return call<8>(cancel); }
};

struct NewWindowRequestedArgs : Object {
  HRESULT put_Handled(BOOL handled) { return call<6>(handled); }
};

// A template argument points at a whole array, never into a std::array.
// NOLINTBEGIN(modernize-avoid-c-arrays)
inline constexpr wchar_t environment_completed_id[] = L"{4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d}";
inline constexpr wchar_t controller_completed_id[] = L"{6c4819f3-c9b7-4260-8127-c9f5bde7f68c}";
inline constexpr wchar_t script_added_id[] = L"{b99369f3-9b11-47b5-bc6f-8e7895fcea17}";
inline constexpr wchar_t navigation_starting_id[] = L"{9adbe429-f36d-432b-9ddc-f8881fbd76e3}";
inline constexpr wchar_t process_failed_id[] = L"{79e0aea4-990b-42d9-aa1d-0fcc2e5bc7f1}";
inline constexpr wchar_t message_received_id[] = L"{57213f19-00e6-49fa-8e07-898ea01ecbd2}";
inline constexpr wchar_t new_window_requested_id[] = L"{d4c185fe-c81c-4989-97af-2d3fa7ab5651}";
inline constexpr wchar_t resource_requested_id[] = L"{ab00b74c-15f1-4646-80e8-e76341d25d71}";
// NOLINTEND(modernize-avoid-c-arrays)

using EnvironmentCompleted = ComCallback<environment_completed_id, HRESULT, Environment*>;
using ControllerCompleted = ComCallback<controller_completed_id, HRESULT, Controller*>;
using ScriptAdded = ComCallback<script_added_id, HRESULT, LPCWSTR>;
using NavigationStarting = ComCallback<navigation_starting_id, WebView*, NavigationStartingArgs*>;
using ProcessFailed = ComCallback<process_failed_id, WebView*, IUnknown*>;
using WebMessageReceived = ComCallback<message_received_id, WebView*, WebMessageReceivedArgs*>;
using NewWindowRequested = ComCallback<new_window_requested_id, WebView*, NewWindowRequestedArgs*>;
using WebResourceRequested =
    ComCallback<resource_requested_id, WebView*, WebResourceRequestedArgs*>;

inline constexpr std::int32_t all_resources = 0;
inline constexpr std::int32_t programmatic_focus = 0;

struct WebView : Object {
  HRESULT get_Settings(Settings** settings) { return call<3>(settings); }
  HRESULT Navigate(LPCWSTR uri) { return call<5>(uri); }
  HRESULT add_NavigationStarting(NavigationStarting::Function handler) {
    return subscribe<7, NavigationStarting>(std::move(handler));
  }
  HRESULT add_ProcessFailed(ProcessFailed::Function handler) {
    return subscribe<25, ProcessFailed>(std::move(handler));
  }
  HRESULT AddScriptToExecuteOnDocumentCreated(LPCWSTR script, ScriptAdded::Function done) {
    return call<27>(script, ScriptAdded::of(std::move(done)).Get());
  }
  HRESULT Reload() { return call<31>(); }
  HRESULT PostWebMessageAsJson(LPCWSTR json) { return call<32>(json); }
  HRESULT add_WebMessageReceived(WebMessageReceived::Function handler) {
    return subscribe<34, WebMessageReceived>(std::move(handler));
  }
  HRESULT add_NewWindowRequested(NewWindowRequested::Function handler) {
    return subscribe<44, NewWindowRequested>(std::move(handler));
  }
  HRESULT add_WebResourceRequested(WebResourceRequested::Function handler) {
    return subscribe<55, WebResourceRequested>(std::move(handler));
  }
  HRESULT AddWebResourceRequestedFilter(LPCWSTR pattern, std::int32_t resources) {
    return call<57>(pattern, resources);
  }
};

struct Controller : Object {
  HRESULT put_IsVisible(BOOL visible) { return call<4>(visible); }
  HRESULT put_Bounds(RECT bounds) { return call<6>(bounds); }
  HRESULT MoveFocus(std::int32_t reason) { return call<12>(reason); }
  HRESULT NotifyParentWindowPositionChanged() { return call<23>(); }
  HRESULT Close() { return call<24>(); }
  HRESULT get_CoreWebView2(WebView** view) { return call<25>(view); }
};

struct Environment : Object {
  HRESULT CreateCoreWebView2Controller(HWND parent, ControllerCompleted::Function done) {
    return call<3>(parent, ControllerCompleted::of(std::move(done)).Get());
  }
  HRESULT CreateWebResourceResponse(IStream* body, int status, LPCWSTR reason, LPCWSTR headers,
                                    IUnknown** response) {
    return call<4>(body, status, reason, headers, response);
  }
};

// ERROR_PRODUCT_UNINSTALLED, spelt out: the system's macro pastes a lowercase suffix onto it.
inline constexpr DWORD product_uninstalled = 1614;
inline constexpr HRESULT runtime_missing = HRESULT_FROM_WIN32(product_uninstalled);

/// Starts the installed runtime. The thread needs a single-threaded apartment and a message loop.
HRESULT create_environment(const std::wstring& data_folder, EnvironmentCompleted::Function done);

}  // namespace brisal_ai_connector::webview2

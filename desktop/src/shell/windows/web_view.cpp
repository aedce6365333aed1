#include "shell/windows/web_view.hpp"

#include <fmt/core.h>
#include <shlwapi.h>

#include <algorithm>

#include "platform/windows/win32.hpp"

namespace brisal_ai_connector {

const std::string_view page_origin = "http://brisal-page.localhost";

namespace {

constexpr std::string_view transport = R"({
  post: (text) => window.chrome.webview.postMessage(text),
  subscribe: (receive) =>
    window.chrome.webview.addEventListener('message', (event) => receive(event.data)),
})";

HRESULT first_failure(std::initializer_list<HRESULT> results) {
  const auto* failure = std::ranges::find_if(results, [](HRESULT each) { return FAILED(each); });
  return failure == results.end() ? S_OK : *failure;
}

std::wstring header_lines(const PageResponse& response) {
  std::string lines = fmt::format("Content-Type: {}", response.content_type);
  for (const auto& [name, value] : response.headers)
    lines += fmt::format("\r\n{}: {}", name, value);
  return to_wide(lines);
}

}  // namespace

WebView::WebView(HWND parent, const Page& page, Path data_folder, WindowEvents& events,
                 FailureHandler on_failure)
    : parent_(parent),
      page_(page),
      data_folder_(std::move(data_folder)),
      events_(events),
      on_failure_(std::move(on_failure)) {}

void WebView::open() {
  succeeded(webview2::create_environment(
      data_folder_.native(), [this](HRESULT result, webview2::Environment* environment) {
        if (succeeded(result)) succeeded(create_controller(environment));
      }));
}

void WebView::follow_parent() {
  if (!controller_) return;
  const bool visible = IsWindowVisible(parent_) && !IsIconic(parent_);
  RECT inside{};
  if (!IsIconic(parent_) && GetClientRect(parent_, &inside)) controller_->put_Bounds(inside);
  controller_->put_IsVisible(visible);
  controller_->NotifyParentWindowPositionChanged();
}

void WebView::focus() {
  if (controller_) controller_->MoveFocus(webview2::programmatic_focus);
}

void WebView::send(const std::string& message) {
  if (view_) view_->PostWebMessageAsJson(to_wide(message).c_str());
}

bool WebView::succeeded(HRESULT result) {
  if (FAILED(result)) on_failure_(result);
  return SUCCEEDED(result);
}

HRESULT WebView::create_controller(webview2::Environment* environment) {
  environment_ = environment;
  return environment_->CreateCoreWebView2Controller(
      parent_, [this](HRESULT result, webview2::Controller* controller) {
        if (succeeded(result)) succeeded(load_page(controller));
      });
}

HRESULT WebView::load_page(webview2::Controller* controller) {
  controller_ = controller;
  if (const HRESULT found = controller_->get_CoreWebView2(&view_); FAILED(found)) return found;
  if (const HRESULT set = first_failure({restrict_browser(), subscribe()}); FAILED(set)) return set;
  follow_parent();
  if (GetFocus() == parent_) focus();
  // Loaded without its bridge, the page would take itself for a preview.
  return view_->AddScriptToExecuteOnDocumentCreated(
      to_wide(page_.bridge_script(transport)).c_str(), [this](HRESULT result, LPCWSTR) {
        if (view_ && succeeded(result))
          succeeded(view_->Navigate(to_wide(page_.start_url()).c_str()));
      });
}

HRESULT WebView::restrict_browser() {
  ComPtr<webview2::Settings> settings;
  if (const HRESULT found = view_->get_Settings(&settings); FAILED(found)) return found;
  return first_failure({
      settings->put_AreDevToolsEnabled(FALSE),
      settings->put_AreHostObjectsAllowed(FALSE),
      settings->put_IsStatusBarEnabled(FALSE),
      settings->put_IsZoomControlEnabled(FALSE),
      // People paste tokens and addresses with it.
      settings->put_AreDefaultContextMenusEnabled(TRUE),
  });
}

HRESULT WebView::subscribe() {
  return first_failure({
      view_->add_NavigationStarting([this](auto*, auto* args) { on_navigation(*args); }),
      view_->add_NewWindowRequested([](auto*, auto* args) { args->put_Handled(TRUE); }),
      view_->add_WebResourceRequested([this](auto*, auto* args) { on_request(*args); }),
      view_->AddWebResourceRequestedFilter(to_wide(page_.origin() + "/*").c_str(),
                                           webview2::all_resources),
      view_->add_WebMessageReceived([this](auto*, auto* args) { on_message(*args); }),
      view_->add_ProcessFailed([this](auto*, auto*) { on_process_failed(); }),
  });
}

void WebView::close() {
  if (controller_) controller_->Close();
  view_.Reset();
  controller_.Reset();
  environment_.Reset();
}

void WebView::on_navigation(webview2::NavigationStartingArgs& navigation) {
  ComText url;
  navigation.get_Uri(url.out());
  if (page_.owns(repair_from_wide(url.view()))) {
    events_.on_page_replaced();
  } else {
    navigation.put_Cancel(TRUE);
  }
}

void WebView::on_request(webview2::WebResourceRequestedArgs& exchange) {
  ComPtr<webview2::WebResourceRequest> request;
  ComText url;
  if (SUCCEEDED(exchange.get_Request(&request))) request->get_Uri(url.out());
  const PageResponse served = page_.serve(repair_from_wide(url.view()));

  ComPtr<IStream> body;
  body.Attach(
      SHCreateMemStream(ByteView(served.body).data(), static_cast<UINT>(served.body.size())));
  ComPtr<IUnknown> response;
  environment_->CreateWebResourceResponse(body.Get(), served.status, to_wide(served.reason).c_str(),
                                          header_lines(served).c_str(), &response);
  exchange.put_Response(response.Get());
}

void WebView::on_message(webview2::WebMessageReceivedArgs& message) {
  ComText source;
  ComText text;
  message.get_Source(source.out());
  if (!page_.owns(repair_from_wide(source.view()))) return;
  if (FAILED(message.TryGetWebMessageAsString(text.out()))) return;
  std::string narrow = repair_from_wide(text.view());
  events_.on_page_message(narrow);
  wipe(narrow.data(), narrow.size());
}

void WebView::on_process_failed() {
  if (!view_ || SUCCEEDED(view_->Reload())) return;
  // The whole browser is gone, not just the page's process.
  close();
  open();
}

}  // namespace brisal_ai_connector

// The page in a WebView2 control that fills a window.
#pragma once

#include <functional>
#include <string>

#include "shell/window_system.hpp"
#include "shell/windows/webview2.hpp"

namespace brisal_ai_connector {

/// The runtime calls back into it, so it lives until the message loop has ended.
class WebView {
 public:
  using FailureHandler = std::function<void(HRESULT)>;

  WebView(HWND parent, const Page& page, Path data_folder, WindowEvents& events,
          FailureHandler on_failure);
  ~WebView() { close(); }

  /// The page appears some turns of the message loop later.
  void open();
  /// Takes over the parent's size and visibility.
  void follow_parent();
  void focus();
  void send(const std::string& message);

 private:
  bool succeeded(HRESULT result);
  HRESULT create_controller(webview2::Environment* environment);
  HRESULT load_page(webview2::Controller* controller);
  HRESULT restrict_browser();
  HRESULT subscribe();
  void close();

  void on_navigation(webview2::NavigationStartingArgs& navigation);
  void on_request(webview2::WebResourceRequestedArgs& exchange);
  void on_message(webview2::WebMessageReceivedArgs& message);
  void on_process_failed();

  HWND parent_;
  const Page& page_;
  Path data_folder_;
  WindowEvents& events_;
  FailureHandler on_failure_;
  ComPtr<webview2::Environment> environment_;
  ComPtr<webview2::Controller> controller_;
  ComPtr<webview2::WebView> view_;
};

}  // namespace brisal_ai_connector

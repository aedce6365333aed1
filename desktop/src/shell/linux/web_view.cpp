/*
 * Shows the program's page in a WebKitGTK view and carries messages both ways. Requests for the
 * page's own scheme are answered by Page in this process, and navigation to addresses that Page
 * does not own is refused. Texts from the page arrive through a script message handler and go to
 * WindowEvents; messages to the page are dispatched there as DOM events. The view's callbacks hold
 * Page and WindowEvents by reference, so both must outlive it.
 */
#include "shell/linux/web_view.hpp"

#include <webkit2/webkit2.h>

#include "identity.hpp"
#include "platform/system.hpp"
#include "shell/linux/glib.hpp"

namespace brisal_ai_connector {

const std::string_view page_origin = "brisal-page://localhost";

namespace {

// WebKit passes requests for this scheme to serve(), so page_origin has to begin with the same
// word.
constexpr const char* page_scheme = "brisal-page";

// Both directions use the name "shell": post() needs the handler that install_bridge registers
// under it, and subscribe() listens for the event that deliver_message dispatches. Renaming one
// end alone would silence that direction.
constexpr std::string_view transport = R"({
  post: (text) => window.webkit.messageHandlers.shell.postMessage(text),
  subscribe: (receive) => window.addEventListener('shell', (event) => receive(event.detail)),
})";
// `message` is the argument that send_to_web_view puts into its dictionary. It must hold valid
// JSON, since JSON.parse would otherwise throw before the event is dispatched.
constexpr const char* deliver_message =
    "window.dispatchEvent(new CustomEvent('shell', { detail: JSON.parse(message) }));";

/// Whether a test wants to drive the view through WebDriver.
bool is_automated() { return environment_variable("BRISAL_CONNECTOR_WEBDRIVER") == "1"; }

void serve(WebKitURISchemeRequest* request, gpointer page) {
  const PageResponse served =
      static_cast<const Page*>(page)->serve(webkit_uri_scheme_request_get_uri(request));
  // g_bytes_new copies the body, so the stream can still be read after `served` is gone.
  g_autoptr(GBytes) body = g_bytes_new(served.body.data(), served.body.size());
  const Owned<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
  const Owned<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), std::ssize(served.body)));

  const std::string content_type(served.content_type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  for (const auto& [name, value] : served.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_status(response.get(), served.status, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  // The response takes over the headers, which is why they are not released here.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

Owned<WebKitWebContext> create_context(const Page& page, const Path& folder) {
  const Owned<WebKitWebsiteDataManager> storage(
      webkit_website_data_manager_new("base-data-directory", folder.c_str(), "base-cache-directory",
                                      (folder / "cache").c_str(), nullptr));
  // The context holds its own reference to the storage, so the local one may end with this
  // function.
  Owned<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(storage.get()));
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_set_automation_allowed(context.get(), is_automated());
  // The callback's data is an untyped pointer, hence the const_cast; serve() turns it back into a
  // const Page. No copy is made, so the page must live as long as the context.
  webkit_web_context_register_uri_scheme(context.get(), page_scheme, serve,
                                         const_cast<Page*>(&page), nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context.get()), page_scheme);
  return context;
}

void install_bridge(WebKitWebView* view, const Page& page, WindowEvents& events) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  // Injection at the start of the document puts the bridge in place before the page's own scripts
  // run, and only in the top frame, so embedded frames do not get it.
  g_autoptr(WebKitUserScript) script = webkit_user_script_new(
      page.bridge_script(transport).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);

  // The signal is connected before the handler is registered, so that no message can arrive
  // without a receiver.
  on_signal(content, "script-message-received::shell", [&events](WebKitJavascriptResult* result) {
    g_autofree char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    if (!text) return;
    SecretText message = text;
    // The buffer from WebKit is overwritten before g_autofree releases it, so the text does not
    // linger in freed memory. The copy has to be made first, as it also supplies the length.
    wipe(text, message.size());
    events.on_page_message(std::move(message));
  });
  webkit_user_content_manager_register_script_message_handler(content, "shell");
  on_signal(view, "load-changed", [&events](WebKitLoadEvent step) {
    // At the commit the new document takes the place of the old one. This happens on the first
    // load too, and again when the page is loaded after a crash of the web process.
    if (step == WEBKIT_LOAD_COMMITTED) events.on_page_replaced();
  });
}

void refuse_other_addresses(WebKitWebView* view, const Page& page) {
  on_signal(view, "decide-policy",
            [&page](WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) -> gboolean {
              // False leaves the decision to WebKit's default. Responses must be sorted out first,
              // because the cast below fits only navigation and new window decisions.
              if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return false;
              WebKitURIRequest* request = webkit_navigation_action_get_request(
                  webkit_navigation_policy_decision_get_navigation_action(
                      WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
              // Both conditions count: a link to the page's own address passes within the view,
              // but the same address in a new window is ignored, as is a foreign address in either
              // case.
              if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
                  page.owns(webkit_uri_request_get_uri(request))) {
                return false;
              }
              webkit_policy_decision_ignore(decision);
              return true;
            });
}

/// The context menu serves to copy and paste; a browser's Back and Reload have no place here.
void limit_context_menu(WebKitWebView* view) {
  on_signal(view, "context-menu",
            [](WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* target) -> gboolean {
              // True suppresses the menu, so it appears only over an editable field or a
              // selection.
              return !webkit_hit_test_result_context_is_editable(target) &&
                     !webkit_hit_test_result_context_is_selection(target);
            });
}

void offer_to_web_driver(WebKitWebView* view) {
  webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view),
                                                              true);
  on_signal(webkit_web_view_get_context(view), "automation-started",
            [view](WebKitAutomationSession* session) {
              g_autoptr(WebKitApplicationInfo) application = webkit_application_info_new();
              webkit_application_info_set_name(application, c_string(product_name));
              webkit_automation_session_set_application_info(session, application);
              // The driver is given the existing view instead of a new one. WebKit accepts only a
              // view that was created as controlled by automation, which create_web_view sets
              // under the same condition.
              on_signal(session, "create-web-view", [view] { return view; });
            });
}

}  // namespace

GtkWidget* create_web_view(const Page& page, const Path& data_folder, WindowEvents& events) {
  const auto context = create_context(page, data_folder / "web-view");
  const Owned<WebKitUserContentManager> content(webkit_user_content_manager_new());
  // The context, the content manager and the automation flag can be set only at construction, so
  // they are passed here and not by later calls. The view keeps its own references to the first
  // two.
  WebKitWebView* view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager", content.get(),
      "is-controlled-by-automation", gboolean{is_automated()}, nullptr));
  // The bridge and the handlers are installed before the first load, or the first document could
  // start without them.
  install_bridge(view, page, events);
  refuse_other_addresses(view, page);
  limit_context_menu(view);
  if (is_automated()) offer_to_web_driver(view);
  // When the web process ends, the view remains but its page is gone. Loading the start address
  // again brings the page back from its beginning, and the commit reports it as replaced.
  on_signal(view, "web-process-terminated", [view, &page](WebKitWebProcessTerminationReason) {
    webkit_web_view_load_uri(view, page.start_url().c_str());
  });
  webkit_web_view_load_uri(view, page.start_url().c_str());
  return GTK_WIDGET(view);
}

void send_to_web_view(GtkWidget* view, const std::string& message) {
  // As an argument, the message is never read as code.
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "message", "s", message.c_str());
  // The length of -1 marks the script as null-terminated. No callback is given, so a failure in
  // the page is not reported back to the caller.
  webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(view), deliver_message, -1,
                                                 g_variant_dict_end(&arguments), nullptr, nullptr,
                                                 nullptr, nullptr, nullptr);
}

}  // namespace brisal_ai_connector

#include "shell/window_system.hpp"

#include <fmt/core.h>

#include <deque>

#include "base/guarded.hpp"
#include "base/log.hpp"
#include "identity.hpp"
#include "shell/windows/main_window.hpp"
#include "shell/windows/path_dialog.hpp"
#include "shell/windows/single_instance.hpp"
#include "shell/windows/tray_icon.hpp"

namespace brisal_ai_connector {
namespace {

constexpr UINT steps_posted_message = WM_APP;

constexpr std::string_view runtime_advice_de =
    "Das Programm benötigt die Microsoft Edge WebView2 Runtime. Bitte von dieser Seite "
    "installieren und das Programm erneut starten:";
constexpr std::string_view runtime_advice_en =
    "This program needs the Microsoft Edge WebView2 Runtime. Please install it from this page and "
    "start the program again:";
constexpr std::string_view runtime_page = "https://developer.microsoft.com/microsoft-edge/webview2";

/// The page has all other texts, but without a web view there is no page.
void advise_to_install_runtime(std::string_view problem) {
  const bool german = preferred_ui_language().starts_with("de");
  const std::string text = fmt::format(
      "{}\n\n{}\n\n({})", german ? runtime_advice_de : runtime_advice_en, runtime_page, problem);
  MessageBoxW(nullptr, to_wide(text).c_str(), to_wide(product_name).c_str(),
              MB_ICONERROR | MB_SETFOREGROUND);
}

class Win32WindowSystem final : public WindowSystem {
 public:
  bool claim_instance(const CommandLine& arguments) override {
    instance_ = claim_single_instance(arguments);
    if (!instance_) return false;
    hub_.emplace(instance_window_class(), WS_POPUP,
                 std::bind_front(&Win32WindowSystem::on_message, this));
    return true;
  }

  // NOLINTBEGIN(bugprone-unchecked-optional-access): the hub is there from a successful claim
  // on, which comes before all else, and the main window throughout `run`, where the rest is
  // called.
  Result<void, std::string> run(const WindowOptions& options, const Page& page,
                                WindowEvents& events) override {
    main_window_.emplace(page, options.data_folder, events,
                         std::bind_front(&Win32WindowSystem::on_web_view_failed, this));
    if (!hub_->handle() || !main_window_->handle()) return fail(std::string("no window"));
    events_ = &events;
    main_window_->web_view().open();
    if (!options.hidden && !failure_) show_window();
    turn_until_quit();

    tray_.reset();
    main_window_.reset();
    instance_.reset();
    if (!failure_) return {};
    advise_to_install_runtime(*failure_);
    return fail(*failure_);
  }

  void quit() override {
    quit_ = true;
    // An open menu turns a loop of its own.
    EndMenu();
    PostMessageW(hub_->handle(), WM_NULL, 0, 0);
  }

  void post(Step step) override {
    steps_.lock()->push_back(std::move(step));
    PostMessageW(hub_->handle(), steps_posted_message, 0, 0);
  }

  void show_window() override { main_window_->show(); }

  void send_to_page(const std::string& message) override { main_window_->web_view().send(message); }

  void show_tray(const std::vector<TrayEntry>& menu) override { tray_.emplace(menu, *events_); }

  void set_tray_text(TrayMenuId item, const std::string& text) override {
    if (tray_) tray_->set_text(item, text);
  }

  void choose_path(const std::optional<FileFilter>& filter, PathChosen chosen) override {
    show_path_dialog(main_window_->handle(), filter, std::move(chosen));
  }
  // NOLINTEND(bugprone-unchecked-optional-access)

 private:
  void turn_until_quit() {
    for (MSG message; !quit_ && GetMessageW(&message, nullptr, 0, 0) != -1;) {
      if (message.message == WM_QUIT) events_->on_exit_request();
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  /// One at a time, so that the order holds even if a step turns the message loop.
  Step take_step() {
    const auto steps = steps_.lock();
    if (steps->empty()) return nullptr;
    Step first = std::move(steps->front());
    steps->pop_front();
    return first;
  }

  std::optional<LRESULT> on_message(const Message& message) {
    if (!events_ || quit_)
      return message.kind == WM_CLOSE ? std::optional<LRESULT>(0) : std::nullopt;
    if (auto arguments = handed_over_command_line(message)) {
      events_->on_second_instance(std::move(*arguments));
      return TRUE;
    }
    switch (message.kind) {
      case steps_posted_message:
        while (Step step = take_step()) step();
        return 0;
      case WM_CLOSE: events_->on_exit_request(); return 0;
      case WM_ENDSESSION:
        if (!message.word) return 0;
        // The system ends the process once this message is answered, so the core stops first.
        events_->on_exit_request();
        turn_until_quit();
        return 0;
      default: return std::nullopt;
    }
  }

  void on_web_view_failed(HRESULT result) {
    const bool missing = result == webview2::runtime_missing;
    // The words are for the dialog. The log takes a code, and the runtime's error by its number.
    failure_ = missing ? "WebView2 not found"
                       : fmt::format("WebView2 error {:#x}", static_cast<ULONG>(result));
    log_error("app", "web view unavailable",
              {{"reason", missing ? "web_view_missing" : "web_view_failed"},
               {"cause", std::error_code(result, std::system_category())}});
    events_->on_exit_request();
  }

  WindowEvents* events_ = nullptr;
  std::optional<Handle> instance_;
  Guarded<std::deque<Step>> steps_;
  /// Never shown: takes what other threads, other instances and the system have to say.
  std::optional<Window> hub_;
  std::optional<MainWindow> main_window_;
  std::optional<TrayIcon> tray_;
  std::optional<std::string> failure_;
  bool quit_ = false;
};

}  // namespace

Result<std::unique_ptr<WindowSystem>, std::string> open_window_system() {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    return fail(std::string("COM is not available"));
  }
  return std::make_unique<Win32WindowSystem>();
}

std::string preferred_ui_language() {
  ULONG count = 0;
  ULONG size = 0;
  GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size);
  std::wstring names(size, L'\0');
  GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size);
  return repair_from_wide(names.substr(0, names.find(L'\0')));
}

}  // namespace brisal_ai_connector

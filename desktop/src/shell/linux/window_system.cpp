/*
 * Runs the desktop window on GTK's main loop, with the page's view as its content.
 * open_window_system prepares GTK and makes the object; run then builds view and window, turns the
 * loop until quit, and takes everything down. Work from other threads comes in through post, which
 * queues it as a source of the loop. Signals and second instances go out through WindowEvents, a
 * dialog's result through its callback.
 */
#include "shell/window_system.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

#include "identity.hpp"
#include "shell/linux/glib.hpp"
#include "shell/linux/single_instance.hpp"
#include "shell/linux/tray_icon.hpp"
#include "shell/linux/web_view.hpp"

namespace brisal_ai_connector {
namespace {

/// GTK leaves a dialog untitled, and only the page could translate a title.
constexpr const char* dialog_title = "Brisal AI";

GtkWindow* create_window(GtkWidget* content) {
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, c_string(product_name));
  gtk_window_set_default_size(window, initial_window_size.width, initial_window_size.height);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  const Owned<GInputStream> png(g_memory_input_stream_new_from_data(
      embedded_icon_png.data(), std::ssize(embedded_icon_png), nullptr));
  const Owned<GdkPixbuf> icon(gdk_pixbuf_new_from_stream(png.get(), nullptr, nullptr));
  gtk_window_set_icon(window, icon.get());
  // gtk_widget_hide_on_delete returns TRUE, which stops GTK from destroying the window, so window_
  // and view_ stay usable after the user closes it.
  on_signal(window, "delete-event",
            [window](GdkEvent*) { return gtk_widget_hide_on_delete(GTK_WIDGET(window)); });

  // The request sits on the content, so the user cannot shrink the window until the page has less
  // than 420 by 560.
  gtk_widget_set_size_request(content, minimum_window_size.width, minimum_window_size.height);
  gtk_container_add(GTK_CONTAINER(window), content);
  gtk_widget_show(content);
  gtk_widget_grab_focus(content);
  return window;
}

// GLib calls `report` from the main loop, not inside the signal handler, so it may do ordinary
// work such as taking locks.
void report_ending_signals(WindowEvents& events) {
  const auto report = [](gpointer data) -> gboolean {
    static_cast<WindowEvents*>(data)->on_exit_request();
    return G_SOURCE_CONTINUE;
  };
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, report, &events);
}

class GtkWindowSystem final : public WindowSystem {
 public:
  bool claim_instance(const CommandLine& arguments) override { return instance_.claim(arguments); }

  Result<void, std::string> run(const WindowOptions& options, const Page& page,
                                WindowEvents& events) override {
    events_ = &events;
    data_folder_ = options.data_folder;
    report_ending_signals(events);
    view_ = create_web_view(page, data_folder_, events);
    window_ = create_window(view_);
    if (!options.hidden) show_window();
    gtk_main();
    // The instance is released last, so that no new one starts while this tray and window still
    // exist. Destroying the window destroys view_ with it; neither pointer may be used afterwards.
    tray_.reset();
    gtk_widget_destroy(GTK_WIDGET(window_));
    instance_.release();
    return {};
  }

  void quit() override { gtk_main_quit(); }

  void post(Step step) override {
    const auto run_once = [](gpointer data) -> gboolean {
      const std::unique_ptr<Step> posted(static_cast<Step*>(data));
      (*posted)();
      return G_SOURCE_REMOVE;
    };
    // The loop holds the step as a raw pointer until run_once takes it back and deletes it.
    // Sources of equal priority run in the order they were added, so giving some steps another
    // priority would break their order.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_once, std::make_unique<Step>(std::move(step)).release(),
                    nullptr);
  }

  void show_window() override {
    gtk_widget_show(GTK_WIDGET(window_));
    gtk_window_deiconify(window_);
    gtk_window_present(window_);
  }

  void send_to_page(const std::string& message) override { send_to_web_view(view_, message); }

  void show_tray(const std::vector<TrayEntry>& menu) override {
    tray_.emplace(menu, data_folder_, *events_);
  }

  void set_tray_text(TrayMenuId item, const std::string& text) override {
    if (tray_) tray_->set_text(item, text);
  }

  void choose_path(const std::optional<FileFilter>& filter, PathChosen chosen) override {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        dialog_title, window_,
        filter ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr,
        nullptr);
    if (filter) {
      GtkFileFilter* files = gtk_file_filter_new();
      gtk_file_filter_set_name(files, filter->name.c_str());
      gtk_file_filter_add_pattern(files, ("*." + filter->extension).c_str());
      gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), files);
    }
    // Showing the dialog does not block. Its reference stays raw until the response, where
    // `finished` takes it over and drops it. Cancelling, or choosing something without a local
    // path, gives nullopt.
    on_signal(dialog, "response", [dialog, chosen = std::move(chosen)](int response) {
      const Owned<GtkFileChooserNative> finished(dialog);
      g_autofree char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
      chosen(response == GTK_RESPONSE_ACCEPT && path ? std::optional<Path>(path) : std::nullopt);
    });
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  }

 private:
  WindowEvents* events_ = nullptr;
  Path data_folder_;
  SingleInstance instance_{
      [this](CommandLine arguments) { events_->on_second_instance(std::move(arguments)); }};
  GtkWindow* window_ = nullptr;
  GtkWidget* view_ = nullptr;
  std::optional<TrayIcon> tray_;
};

}  // namespace

Result<std::unique_ptr<WindowSystem>, std::string> open_window_system() {
  // By this name the desktop connects the window with its menu entry.
  g_set_prgname(c_string(app_identifier));
  g_set_application_name(c_string(product_name));
  // Unlike gtk_init, this returns on failure instead of ending the program, so the caller gets an
  // error text.
  if (!gtk_init_check(nullptr, nullptr)) return fail(std::string("no display can be opened"));
  return std::make_unique<GtkWindowSystem>();
}

std::string preferred_ui_language() { return g_get_language_names()[0]; }

}  // namespace brisal_ai_connector

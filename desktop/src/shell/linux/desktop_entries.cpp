// The log-in start and the link scheme, as desktop entries in the user's XDG folders.
#include <fmt/core.h>
#include <gio/gdesktopappinfo.h>

#include "identity.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "shell/linux/glib.hpp"
#include "shell/window_system.hpp"

namespace brisal_ai_connector {
namespace {

constexpr const char* group = G_KEY_FILE_DESKTOP_GROUP;

std::unexpected<std::error_code> no_such_place() {
  return fail(std::make_error_code(std::errc::no_such_file_or_directory));
}

std::string exec_line(std::string_view program, std::string_view argument) {
  std::string quoted;
  for (const char c : program) {
    if (std::string_view(R"("`$\)").contains(c)) quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return fmt::format("\"{}\" {}", quoted, argument);
}

void set_text(GKeyFile* entry, const char* key, std::string_view text) {
  g_key_file_set_string(entry, group, key, std::string(text).c_str());
}

/// Completes the entry so that it runs this program, and writes it unless the file says the same.
IoResult<> save_entry(GKeyFile* entry, std::string_view argument, const Path& file) {
  const auto program = executable_path();
  if (!program) return no_such_place();
  set_text(entry, "Type", "Application");
  set_text(entry, "Name", product_name);
  set_text(entry, "Icon", app_identifier);
  // The desktop skips the entry once the program has been removed.
  set_text(entry, "TryExec", program->native());
  set_text(entry, "Exec", exec_line(program->native(), argument));

  g_autofree char* wanted = g_key_file_to_data(entry, nullptr, nullptr);
  g_autofree char* stored = nullptr;
  g_file_get_contents(file.c_str(), &stored, nullptr, nullptr);
  if (g_strcmp0(stored, wanted) == 0) return {};
  // These folders are shared with other programs: they may be links, and keep their modes.
  if (g_mkdir_with_parents(file.parent_path().c_str(), 0700) != 0) {
    return fail(std::error_code(errno, std::generic_category()));
  }
  return write_file_atomically(file, wanted);
}

class XdgAutostart final : public Autostart {
 public:
  IoResult<bool> is_enabled() const override {
    if (!file_) return no_such_place();
    g_autoptr(GKeyFile) entry = g_key_file_new();
    if (!load(entry, *file_)) return false;
    // The desktop's own settings switch an entry off without removing it.
    g_autofree char* gnome =
        g_key_file_get_value(entry, group, "X-GNOME-Autostart-enabled", nullptr);
    return !g_key_file_get_boolean(entry, group, "Hidden", nullptr) &&
           g_strcmp0(gnome, "false") != 0;
  }

  IoResult<> set_enabled(bool enabled) override {
    if (!file_) return no_such_place();
    if (enabled) {
      g_autoptr(GKeyFile) entry = g_key_file_new();
      return save_entry(entry, start_hidden_argument, *file_);
    }
    const auto removed = remove_file(*file_);
    return removed || is_not_found(removed.error()) ? IoResult<>() : removed;
  }

  IoResult<> repair() override {
    g_autoptr(GKeyFile) entry = g_key_file_new();
    if (!file_ || !load(entry, *file_)) return {};
    return save_entry(entry, start_hidden_argument, *file_);
  }

 private:
  static std::optional<Path> entry_file() {
    const auto folder = user_config_folder();
    if (!folder) return std::nullopt;
    return *folder / "autostart" / fmt::format("{}.desktop", app_identifier);
  }

  static bool load(GKeyFile* entry, const Path& file) {
    return g_key_file_load_from_file(entry, file.c_str(), G_KEY_FILE_KEEP_TRANSLATIONS, nullptr);
  }

  std::optional<Path> file_ = entry_file();
};

}  // namespace

std::unique_ptr<Autostart> system_autostart() { return std::make_unique<XdgAutostart>(); }

void register_link_scheme() {
  const auto folder = user_data_folder();
  if (!folder) return;
  // A name of its own, so that it does not hide the package's menu entry.
  const Path file = *folder / "applications" / fmt::format("{}.links.desktop", app_identifier);
  const std::string link_type = fmt::format("x-scheme-handler/{}", link_scheme);

  g_autoptr(GKeyFile) entry = g_key_file_new();
  set_text(entry, "MimeType", link_type + ';');
  set_text(entry, "NoDisplay", "true");
  if (!save_entry(entry, "%u", file)) return;
  const Owned<GDesktopAppInfo> handler(g_desktop_app_info_new_from_filename(file.c_str()));
  if (!handler) return;
  g_app_info_set_as_default_for_type(G_APP_INFO(handler.get()), link_type.c_str(), nullptr);
}

}  // namespace brisal_ai_connector

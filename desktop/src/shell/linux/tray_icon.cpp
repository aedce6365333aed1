/*
 * Builds a GTK menu from the given entries and hangs it on an app indicator. Clicks go to
 * WindowEvents with the entry's id, and the same id later finds the item whose label set_text
 * changes. The icon is written to disk before the indicator is created, since it is passed by file
 * name.
 */
#include "shell/linux/tray_icon.hpp"

#include "identity.hpp"
#include "platform/files.hpp"
#include "shell/embedded.hpp"

namespace brisal_ai_connector {
namespace {

/// The icon's file, or failing that the name under which the package installs it.
std::string provide_icon(const Path& folder) {
  const Path file = folder / "tray.png";
  const bool written = ensure_private_dir(folder) && write_file_atomically(file, embedded_icon_png);
  return written ? file.native() : std::string(app_identifier);
}

}  // namespace

TrayIcon::TrayIcon(const std::vector<TrayEntry>& entries, const Path& folder, WindowEvents& events)
    : indicator_(app_indicator_new(c_string(app_identifier), provide_icon(folder).c_str(),
                                   APP_INDICATOR_CATEGORY_APPLICATION_STATUS)) {
  GtkWidget* menu = gtk_menu_new();
  for (const TrayEntry& entry : entries) {
    GtkWidget* item = entry.id == TrayMenuId::Separator
                          ? gtk_separator_menu_item_new()
                          : gtk_menu_item_new_with_label(entry.text.c_str());
    gtk_widget_set_sensitive(item, entry.enabled);
    // The id is copied because the loop's entry is gone by the time of a click; `events` is held
    // by reference and must outlive the menu.
    on_signal(item, "activate", [&events, id = entry.id] { events.on_tray_item(id); });
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    // The menu owns the items and the map only points to them. Entries with the same id, such as
    // several separators, share one slot, which holds the last.
    items_[entry.id] = GTK_MENU_ITEM(item);
  }
  // GTK 3 widgets start hidden, so without this call the menu would have no visible items.
  gtk_widget_show_all(menu);
  app_indicator_set_title(indicator_.get(), c_string(product_name));
  app_indicator_set_menu(indicator_.get(), GTK_MENU(menu));
  app_indicator_set_status(indicator_.get(), APP_INDICATOR_STATUS_ACTIVE);
}

void TrayIcon::set_text(TrayMenuId item, const std::string& text) {
  if (const auto found = items_.find(item); found != items_.end()) {
    gtk_menu_item_set_label(found->second, text.c_str());
  }
}

}  // namespace brisal_ai_connector

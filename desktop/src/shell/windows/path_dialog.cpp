#include "shell/windows/path_dialog.hpp"

#include <shobjidl.h>

#include "base/scope_exit.hpp"
#include "base/thread_sync.hpp"
#include "shell/windows/com.hpp"

namespace brisal_ai_connector {
namespace {

std::optional<Path> ask_for_path(HWND owner, const std::optional<FileFilter>& filter) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return std::nullopt;
  const ScopeExit leave_apartment([] { CoUninitialize(); });

  ComPtr<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileOpenDialog, &dialog))) {
    return std::nullopt;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_FORCEFILESYSTEM | (filter ? 0 : FOS_PICKFOLDERS));
  if (filter) {
    const std::wstring name = to_wide(filter->name);
    const std::wstring pattern = L"*." + to_wide(filter->extension);
    const COMDLG_FILTERSPEC type{name.c_str(), pattern.c_str()};
    dialog->SetFileTypes(1, &type);
  }

  ComPtr<IShellItem> item;
  ComText path;
  if (FAILED(dialog->Show(owner)) || FAILED(dialog->GetResult(&item)) ||
      FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, path.out()))) {
    return std::nullopt;
  }
  return Path(path.view());
}

}  // namespace

void show_path_dialog(HWND owner, std::optional<FileFilter> filter, PathChosen chosen) {
  start_detached_thread([owner, filter = std::move(filter), chosen = std::move(chosen)] {
    chosen(ask_for_path(owner, filter));
  });
}

}  // namespace brisal_ai_connector

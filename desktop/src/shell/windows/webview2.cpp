#include "shell/windows/webview2.hpp"

#include <bit>

#include "shell/windows/registry.hpp"

namespace brisal_ai_connector::webview2 {
namespace {

constexpr const wchar_t* runtime_key =
    LR"(SOFTWARE\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5})";
constexpr const wchar_t* library_below_runtime = LR"(\EBWebView\x64\EmbeddedBrowserWebView.dll)";

HMODULE load_runtime() {
  for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const auto folder = RegistryValue{runtime_key, L"EBWebView", hive, KEY_WOW64_32KEY}.read_text();
    if (!folder || folder->empty()) continue;
    if (const HMODULE library = LoadLibraryW((*folder + library_below_runtime).c_str())) {
      return library;
    }
  }
  return nullptr;
}

}  // namespace

// The one place that relies on an undocumented export of the runtime.
HRESULT create_environment(const std::wstring& data_folder, EnvironmentCompleted::Function done) {
  using Create = HRESULT (*)(bool, int, LPCWSTR, IUnknown* options, EnvironmentCompleted*);
  constexpr int installed_runtime = 0;

  const HMODULE runtime = load_runtime();
  if (!runtime) return runtime_missing;
  const auto create =
      std::bit_cast<Create>(GetProcAddress(runtime, "CreateWebViewEnvironmentWithOptionsInternal"));
  if (!create) return runtime_missing;
  return create(true, installed_runtime, data_folder.c_str(), nullptr,
                EnvironmentCompleted::of(std::move(done)).Get());
}

}  // namespace brisal_ai_connector::webview2

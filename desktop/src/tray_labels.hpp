// The texts of the tray's menu, in the eleven languages. All other texts belong to the page.
#pragma once

#include <string_view>

namespace brisal_ai_connector {

enum class TrayLabelKey {
  Open,
  Check,
  Ollama,
  Settings,
  Quit,
  WpConnected,
  WpPairing,
  WpOffline,
  WpRevoked,
  WpNone,
  Paused,
  OllamaStopped,
  OllamaMissing,
  OllamaOld
};

/// In English for a language that is not supported.
[[nodiscard]] std::string_view tray_label(std::string_view language, TrayLabelKey key);

}  // namespace brisal_ai_connector

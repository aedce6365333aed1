/*
 * Gives `IoError` a category of its own, so that its values travel in a `std::error_code` beside
 * the system's errors and carry a German message.
 */
#include "platform/io_result.hpp"

#include <string>

namespace brisal_connector_core {
namespace {

class IoCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "io"; }

  std::string message(int value) const override {
    switch (static_cast<IoError>(value)) {
      case IoError::NotRegularFile: return "Keine reguläre Datei";
      case IoError::LinkedFolder: return "Ordner ist ein symbolischer Link";
      case IoError::TooLarge: return "Datei ist zu groß";
      case IoError::Changed: return "Datei wurde währenddessen geändert";
      case IoError::EndOfFile: return "Datei endet vorzeitig";
      case IoError::Locked: return "Datei ist gesperrt";
    }
    // Reached only by a number outside the enumeration, such as 0.
    return "Unbekannter Fehler";
  }
};

}  // namespace

std::error_code make_error_code(IoError error) {
  // Categories compare by address, so each call must hand out this same object.
  static const IoCategory category;
  return {static_cast<int>(error), category};
}

}  // namespace brisal_connector_core

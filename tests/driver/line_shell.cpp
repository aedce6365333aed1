#include "line_shell.hpp"

#include <cstdio>

#include "platform/files.hpp"

namespace brisal_ai_connector {
namespace {

constexpr std::uint64_t max_path_bytes = 32 * 1024;

}  // namespace

IoResult<bool> FileAutostart::is_enabled() const { return file_info(entry_).has_value(); }

IoResult<> FileAutostart::set_enabled(bool enabled) {
  if (enabled) return write_file_atomically(entry_, "");
  return file_info(entry_) ? remove_file(entry_) : IoResult<>();
}

void LineShell::open_output(const Json& first_line) {
  unwritten_.insert(0, write_json(first_line) + '\n');
  output_open_ = true;
  flush();
}

void LineShell::print(const Json& line) {
  unwritten_ += write_json(line) + '\n';
  if (output_open_) flush();
}

void LineShell::flush() {
  std::fwrite(unwritten_.data(), 1, unwritten_.size(), stdout);
  std::fflush(stdout);
  unwritten_.clear();
}

void LineShell::send_event(std::string_view event, const Json& payload) {
  print(JsonObject{{"event", event}, {"payload", payload}});
}

Task<std::optional<Path>> LineShell::choose_folder() {
  const auto answer = read_capped(home_ / "dialog-answer", max_path_bytes);
  co_return answer ? std::optional(path_from_utf8(*answer)) : std::nullopt;
}

}  // namespace brisal_ai_connector

// The other process of the platform tests. It does one thing, named by its first argument.

#include <fmt/core.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <array>
#include <cstdio>
#include <map>
#include <thread>

#include "platform/credentials.hpp"
#include "platform/files.hpp"
#include "platform/folders.hpp"
#include "platform/process.hpp"
#include "platform/system.hpp"

using namespace brisal_connector_core;

namespace {

using Arguments = std::span<const std::string>;

void say(std::string_view text, FILE* stream = stdout) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

void say_line(std::string_view text) { say(std::string(text) + "\n"); }

void stay() { std::this_thread::sleep_for(std::chrono::minutes(5)); }

/// Listens on a loopback port that the system chooses, and names it.
void listen(Arguments /*unused*/) {
  namespace ip = boost::asio::ip;
  boost::asio::io_context context;
  const ip::tcp::acceptor acceptor(context, {ip::address_v4::loopback(), 0});
  say_line(std::to_string(acceptor.local_endpoint().port()));
  stay();
}

void say_error(SecretStoreError error) {
  constexpr std::array names{"PlatformFailure", "NoStorageAccess", "Invalid"};
  say_line(names.at(std::to_underlying(error)));
}

void say_outcome(const Result<void, SecretStoreError>& outcome) {
  outcome ? say_line("done") : say_error(outcome.error());
}

void say_folder(const std::optional<Path>& folder) {
  say_line(folder ? path_for_display(*folder) : "none");
}

void echo(Arguments words) {
  for (const std::string& word : words) say_line(word);
}

void show_environment(Arguments names) {
  for (const std::string& name : names) say_line(environment_variable(name).value_or("unset"));
}

/// Writes more than any pipe holds, and lines that are awkward to read.
void chatter(Arguments /*unused*/) {
  say(std::string(1 << 20, 'x') + "\n");
  say("\xff\xfe\r\n\nlast without an end");
  say("complaint\n", stderr);
}

/// Holding a lock is how a process shows the tests that it is alive.
void hold_lock(Arguments path) {
  auto file = File::open(path_from_utf8(path[0]), File::Mode::Update);
  while (file && !file->try_lock()) std::this_thread::yield();
  say_line("locked");
  stay();
}

void supervise_lock_holder(Arguments path) {
  const auto child = ChildProcess::start({*executable_path(), {"hold-lock", path[0]}}, say_line);
  stay();
}

void read_one(Arguments name) {
  const auto value = read_credential({name[0], name[1]});
  if (!value) return say_error(value.error());
  say_line(*value ? fmt::format("value {}", (*value)->view()) : "absent");
}

void list_entries(Arguments service) {
  const auto entries = list_credentials(service[0]);
  if (!entries) return say_error(entries.error());
  for (const std::string& entry : *entries) say_line(entry);
}

void show_folders(Arguments /*unused*/) {
  const auto folders = app_folders("app").value();
  for (const Path& folder : {folders.config, folders.data, folders.logs}) say_folder(folder);
  say_folder(downloads_folder());
}

std::string outcome(std::error_code error) {
  return is_not_found(error) ? "not found" : error.message();
}

std::string outcome(const IoResult<>& start) { return start ? "started" : outcome(start.error()); }

std::string outcome(const IoResult<ProgramOutput>& run) {
  if (!run) return outcome(run.error());
  std::string_view printed = run->output;
  if (printed.ends_with('\n')) printed.remove_suffix(1);
  return fmt::format("printed '{}'", printed);
}

/// Closes our standard streams, so that the next descriptors that we make take their places, and
/// then starts a program again and again, supervised and detached. Writes how many starts went
/// which way into the file named first, since our streams are gone.
void start_with_streams_closed(Arguments arguments) {
  const Path answer = path_from_utf8(arguments[0]);
  const int times = std::stoi(arguments[1]);
  const ProgramCall call{path_from_utf8(arguments[2]), {arguments.begin() + 3, arguments.end()}};
  for (FILE* stream : {stdin, stdout, stderr}) std::fclose(stream);
  std::map<std::string, int> counts;
  for (int time = 0; time < times; ++time) {
    ++counts["supervised " + outcome(run_program(call, std::chrono::minutes(1)))];
    ++counts["detached " + outcome(start_detached(call))];
  }
  std::string text;
  for (const auto& [way, count] : counts) text += fmt::format("{}: {}\n", way, count);
  write_file_atomically(answer, text);
}

/// Raises our limit of open files and names it, then runs the program that follows and passes on
/// what it printed.
void raise_open_file_limit_and_run(Arguments call) {
  say_line(std::to_string(raise_open_file_limit().value_or(0)));
  const auto run = run_program({path_from_utf8(call[0]), {call.begin() + 1, call.end()}},
                               std::chrono::minutes(1));
  say(run ? run->output : outcome(run.error()));
}

void show_version_from_own_folder(Arguments /*unused*/) {
  std::filesystem::current_path(executable_path()->parent_path());
  say_line(windows_version());
}

const std::map<std::string_view, void (*)(Arguments)> actions = {
    {"echo", echo},
    {"environment", show_environment},
    {"chatter", chatter},
    {"exit", [](Arguments code) { std::exit(std::stoi(code[0])); }},
    {"stay", [](Arguments) { stay(); }},
    {"listen", listen},
    {"hold-lock", hold_lock},
    {"supervise-lock-holder", supervise_lock_holder},
    {"read", read_one},
    {"write", [](Arguments a) { say_outcome(write_credential({a[0], a[1]}, a[2])); }},
    {"delete", [](Arguments a) { say_outcome(delete_credential({a[0], a[1]})); }},
    {"list", list_entries},
    {"folders", show_folders},
    {"version", show_version_from_own_folder},
    {"ollama-installed", [](Arguments) { say_line(ollama_installed() ? "yes" : "no"); }},
    {"launch-ollama", [](Arguments) { launch_ollama_app(); }},
    {"start-with-streams-closed", start_with_streams_closed},
    {"raise-open-file-limit", raise_open_file_limit_and_run},
};

}  // namespace

int main(int argc, char** argv) {
  use_binary_standard_streams();
  const auto arguments = program_arguments(argc, argv);
  // Copied into another program's place, it leaves word of how it was started.
  if (const Path self = *executable_path(); self.stem() != "platform-probe") {
    const std::string words = arguments.empty() ? "" : arguments.front();
    return write_file_atomically(self.parent_path() / "started", words) ? 0 : 1;
  }
  actions.at(arguments.at(0))(Arguments(arguments).subspan(1));
}

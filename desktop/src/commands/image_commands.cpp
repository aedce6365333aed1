// The window's image set-up: finding weight files, approving them, and looking after the store.
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "base/event_loop.hpp"
#include "commands/command.hpp"
#include "image_jobs/weights/discovery.hpp"
#include "platform/folders.hpp"
#include "runtime/images/check.hpp"
#include "runtime/images/grants.hpp"
#include "runtime/images/local_status.hpp"
#include "runtime/images/maintenance.hpp"
#include "runtime/images/preview.hpp"

namespace brisal_ai_connector {
namespace {

// `transform` leaves an empty choice empty, so the page gets no path and no error when no file
// comes back.
Task<std::optional<std::string>> choose_image_weights(Application& app) {
  const auto file = co_await app.shell.choose_file({"Safetensors", "safetensors"});
  co_return file.transform(path_for_display);
}

Task<std::optional<std::string>> choose_image_model_folder(Application& app) {
  const auto folder = co_await app.shell.choose_folder();
  co_return folder.transform(path_for_display);
}

// One code for each way the search can fail; only the message tells them apart.
auto search_unavailable(std::string message) {
  return fail(CommandError{"image_search_unavailable", std::move(message)});
}

Task<CommandResult<WeightDiscovery>> find_image_weights(Application&,
                                                        std::optional<std::string> folder) {
  // Needed even when the page names a folder, because the search takes both.
  const auto home = home_folder();
  if (!home) co_return search_unavailable("Der Benutzerordner ist nicht verfügbar.");
  const auto chosen = folder.transform(path_from_utf8);
  // A relative path would depend on the working directory of the process, so "models/weights" is
  // refused. Without a folder, `chosen` is empty and the search goes ahead with the home folder
  // alone.
  if (chosen && !is_absolute_path(*chosen)) {
    co_return search_unavailable("Der Suchordner ist nicht verfügbar.");
  }
  try {
    // The lambda refers to `home` and `chosen` in this coroutine's frame, which stays alive while
    // the search is awaited. An exception is caught here so that the page receives the search
    // error and not the dispatcher's general refusal.
    co_return co_await offload(
        [&](const std::stop_token& stop) { return search_image_weights(*home, chosen, stop); });
  } catch (const std::exception&) {
    co_return search_unavailable("Die lokale Suche konnte nicht abgeschlossen werden.");
  }
}

Task<ImageCheckResult<ImageApprovalPreview>> preview_image_approval(
    ConnectorRuntime& runtime, std::string endpoint, std::string path, std::string product,
    std::uint64_t days, std::optional<bool> replace_model, std::optional<ZImageFiles> z_image) {
  // The braces fill the request by position, so the order must match its fields. A missing
  // `replaceModel` counts as false, so replacing a model has to be asked for expressly, while a
  // missing `zImage` stays empty.
  return preview_image_setup(runtime, {std::move(endpoint), std::move(path), std::move(product),
                                       days, replace_model.value_or(false), std::move(z_image)});
}

// Gives no value, so the page gets the same answer whether or not anything was pending.
void cancel_image_approval(ConnectorRuntime& runtime) { runtime.images.pending.reset(); }

Task<ImageResult<>> maintain_images(ConnectorRuntime& runtime, std::string revision,
                                    std::string action, std::string id, bool acknowledged) {
  // The strings go on as the page sent them; `action` is not checked at this point.
  return run_image_maintenance(
      runtime, {std::move(revision), std::move(action), std::move(id), acknowledged});
}

// Keys are spelled as the page sends them, such as `replaceModel` for `replace_model`, and are
// matched to parameters by position. `preview_image_approval` uses all 6 places that
// `Command::max_arguments` allows; a seventh key would not compile until that limit is raised.
constexpr std::array commands{
    command<image_local_status>("image_local_status"),
    command<recheck_image_files>("recheck_image_files"),
    command<choose_image_weights>("choose_image_weights"),
    command<choose_image_model_folder>("choose_image_model_folder"),
    command<find_image_weights>("find_image_weights", "folder"),
    command<preview_image_approval>("preview_image_approval", "endpoint", "path", "product", "days",
                                    "replaceModel", "zImage"),
    command<confirm_image_approval>("confirm_image_approval", "nonce", "acknowledged"),
    command<cancel_image_approval>("cancel_image_approval"),
    command<revoke_image_approval>("revoke_image_approval", "grant", "revision"),
    command<image_maintenance_status>("image_maintenance_status"),
    command<maintain_images>("maintain_images", "revision", "action", "id", "acknowledged"),
};

}  // namespace

// The span views a table with static lifetime, so the pointer that `find_command` takes from it
// stays valid while a command runs.
std::span<const Command> image_commands() { return commands; }

}  // namespace brisal_ai_connector

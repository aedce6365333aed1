/*
 * Walks candidate folders breadth first and gathers the weight files in them.
 * `search_image_weights` makes the home canonical, runs a single `Walk` and sorts its result. The
 * walk takes its starting folders from `search_roots`; `visit` lists the folder at the front of
 * the queue, and `examine` sends subfolders to the back and weight files to `report`. `found_`
 * holds both the result and the counts that the limits are tested against.
 */
#include "image_jobs/weights/discovery.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include "base/text.hpp"
#include "image_jobs/weights/fingerprint.hpp"
#include "image_jobs/workflow/workflow.hpp"
#include "platform/files.hpp"

namespace brisal_connector_core {
namespace {

constexpr Duration max_search_time = 6s;
constexpr std::size_t max_entries = 20'000;
constexpr std::size_t max_files = 200;
constexpr int max_depth = 8;
// Bounds the listing of a single place in `search_roots`; those entries do not count towards
// `max_entries`.
constexpr std::size_t max_scanned_entries = 2'049;
constexpr std::size_t max_path_bytes = 4'096;

constexpr auto usual_folders = std::to_array<std::string_view>({
    "ComfyUI",
    "comfyui",
    "ComfyUI-Shared",
    "Documents/ComfyUI",
    "Documents/comfyui",
    "Documents/ComfyUI-Shared",
    "Library/Application Support/ComfyUI",
    "AppData/Roaming/ComfyUI",
    ".config/ComfyUI",
    "models",
    "Models/ComfyUI",
});

/// Large, and never the home of a model.
constexpr auto excluded_folders = std::to_array<std::string_view>(
    {"env", "web", "venv", "temp", "user", "input", "output", "__pycache__", "node_modules",
     "custom_nodes", "site-packages", "python_embeded"});

struct RoleHint {
  std::string_view name;
  ImageWeightRole role;
};

constexpr auto suggested_files = std::to_array<RoleHint>({
    {"ae.safetensors", ImageWeightRole::Vae},
    {"qwen_3_4b.safetensors", ImageWeightRole::TextEncoder},
    {"z_image_turbo_bf16.safetensors", ImageWeightRole::Diffusion},
});

constexpr auto role_folders = std::to_array<RoleHint>({
    {"vae", ImageWeightRole::Vae},
    {"unet", ImageWeightRole::Diffusion},
    {"clip", ImageWeightRole::TextEncoder},
    {"checkpoints", ImageWeightRole::Checkpoint},
    {"text_encoders", ImageWeightRole::TextEncoder},
    {"diffusion_models", ImageWeightRole::Diffusion},
});

struct Folder {
  Path path;
  /// How many levels below it may still be entered.
  int depth = max_depth;
  bool is_root = true;
};

/// Nothing for a hidden entry, and for a name that is not text.
std::optional<std::string> visible_name(const Path& path) {
  auto name = path_to_utf8(path.filename());
  return name && !name->starts_with('.') ? name : std::nullopt;
}

/// Name by name, since a canonical Windows path takes no forward slash.
Path descend(Path folder, std::string_view relative) {
  for (const std::string_view name : split(relative, '/')) folder /= name;
  return folder;
}

// The order is the order of the search, so the chosen folder comes before a limit can bite. Roots
// may be missing or repeated: `children_of` gives nothing for either.
std::deque<Folder> search_roots(const Path& home, const std::optional<Path>& chosen) {
  std::deque<Folder> roots;
  if (chosen) roots.push_back({*chosen});
  // With depth 0 the files right in the home are looked at, but its subfolders are not entered
  // from here.
  roots.push_back({home, 0});
  for (const std::string_view usual : usual_folders) roots.push_back({descend(home, usual)});
  // Portable installations are unpacked wherever was handy, under a name of their own.
  for (const Path& place : {home, home / "Downloads", home / "Desktop", outermost_folder(home)}) {
    for (Path& entry : list_dir(place, max_scanned_entries).value_or(std::vector<Path>())) {
      // Catches a name such as "ComfyUI_windows_portable" in any mix of cases. A plain file may
      // match too; `children_of` passes over it.
      if (ascii_lower(visible_name(entry).value_or("")).contains("comfy")) {
        roots.push_back({std::move(entry)});
      }
    }
  }
  return roots;
}

// Goes from the outermost folder inwards, and a later match replaces an earlier one:
// `checkpoints/vae/new` gives `Checkpoint`, then `Vae`, and `new` changes nothing, so the result
// is `Vae`.
ImageWeightRole role_of_nearest_folder(const Path& folder) {
  ImageWeightRole role = ImageWeightRole::Other;
  for (const Path& component : folder) {
    const std::string name = ascii_lower(path_for_display(component));
    const auto* hint = std::ranges::find(role_folders, name, &RoleHint::name);
    if (hint != role_folders.end()) role = hint->role;
  }
  return role;
}

// A folder `ComfyUI/models/vae` in the home becomes "~/ComfyUI/models/vae", with forward slashes
// on Windows as well; one outside the home keeps its full path.
std::string location_of(const Path& folder, const Path& home) {
  const auto below = path_below(home, folder);
  if (!below) return path_for_display(folder);
  std::string location = "~/" + path_for_display(*below);
  std::ranges::replace(location, '\\', '/');
  return location;
}

FoundWeight describe_file(const Path& path, std::uint64_t bytes, const Path& home) {
  const std::string name = path_for_display(path.filename());
  const auto* hint = std::ranges::find(suggested_files, name, &RoleHint::name);
  const bool suggested = hint != suggested_files.end();
  return {.path = path_for_display(path),
          .name = name,
          .location = location_of(path.parent_path(), home),
          .bytes = bytes,
          .role = suggested ? hint->role : role_of_nearest_folder(path.parent_path()),
          .suggested = suggested};
}

/// Goes breadth first, so that a limit cuts off the deep end of every root alike.
class Walk {
 public:
  Walk(Path home, const std::stop_token& stop, const Clock& clock)
      : home_(std::move(home)), stop_(stop), clock_(clock) {}

  WeightDiscovery run(const std::optional<Path>& chosen) && {
    for (queue_ = search_roots(home_, chosen); !queue_.empty(); queue_.pop_front()) {
      // Tested only while a folder is still waiting, so a search that reaches a limit with its
      // very last file does not count as cut off.
      if (must_stop() || found_.entries >= max_entries) found_.limited = true;
      if (found_.limited) break;
      // `visit` holds a reference to the front while `examine` appends to the queue. A deque keeps
      // that reference valid, and the folder is popped only afterwards.
      visit(queue_.front());
    }
    return std::move(found_);
  }

 private:
  [[nodiscard]] bool must_stop() const {
    return found_.files.size() >= max_files || clock_.now() >= deadline_ || stop_.stop_requested();
  }

  void visit(const Folder& folder) {
    for (const Path& child : children_of(folder)) {
      if (must_stop()) {
        found_.limited = true;
        return;
      }
      examine(child, folder.depth);
    }
  }

  /// None for what is no folder, and for a folder that was listed before.
  std::vector<Path> children_of(const Folder& folder) {
    const auto info = file_info(folder.path);
    if (!info || info->kind != FileKind::Directory) return {};
    const auto canonical = canonical_path(folder.path);
    // If the chosen folder is the home itself, it is listed once at full depth and once more at
    // depth 0, under two different keys; `reported_` then keeps its files from showing twice.
    if (canonical && !listed_.emplace(*canonical, folder.depth == 0).second) return {};

    // Cannot wrap: `run` visits no folder once `max_entries` is reached, and the trimming below
    // keeps the count within it. One entry more than fits is asked for, to tell a full folder from
    // a cut one: at 19,990 entries the room is 10, and an eleventh child is dropped and sets
    // `limited`.
    const std::size_t room = max_entries - found_.entries;
    auto children = canonical ? list_dir(folder.path, room + 1) : fail(canonical);
    if (!children) {
      ++found_.unreadable;
      return {};
    }
    if (children->size() > room) {
      children->pop_back();
      found_.limited = true;
    }
    if (folder.is_root) ++found_.roots;
    found_.entries += children->size();
    // Gives the walk a fixed order, whatever order the system lists a folder in.
    std::ranges::sort(*children);
    return std::move(*children);
  }

  // `depth` is that of the folder which holds the child. The excluded names are tested here and
  // not for roots, so a chosen folder called `output` is still searched.
  void examine(const Path& child, int depth) {
    const auto name = visible_name(child);
    if (!name || has_control_chars(*name)) return;
    const auto info = file_info(child);
    if (!info) {
      ++found_.unreadable;
    } else if (info->kind == FileKind::Directory) {
      const bool excluded = std::ranges::find(excluded_folders, *name) != excluded_folders.end();
      // A child at depth 0 still has its files examined, so a root with depth 8 yields files from
      // up to eight folders below it.
      if (depth > 0 && !excluded) queue_.push_back({child, depth - 1, false});
    } else if (info->kind == FileKind::Regular && is_weight_file_size(info->size) &&
               ascii_lower(*name).ends_with(weight_file_suffix)) {
      report(child, info->size);
    }
  }

  void report(const Path& file, std::uint64_t bytes) {
    const auto canonical = canonical_path(file);
    const auto text = canonical ? path_to_utf8(*canonical) : std::nullopt;
    if (!text || text->size() > max_path_bytes || has_control_chars(*text)) return;
    // Roots may overlap, and one file can then be reached by several ways; its canonical path is
    // what counts as the same file.
    if (reported_.insert(*text).second) {
      found_.files.push_back(describe_file(*canonical, bytes, home_));
    }
  }

  Path home_;
  const std::stop_token& stop_;
  const Clock& clock_;
  // Members are initialised in the order of their declaration, so this has to stay below `clock_`.
  Instant deadline_ = clock_.now() + max_search_time;
  std::deque<Folder> queue_;
  /// With whether only its files were looked at, which is no reason to skip a deeper visit.
  std::set<std::pair<Path, bool>> listed_;
  std::set<std::string> reported_;
  WeightDiscovery found_;
};

}  // namespace

WeightDiscovery search_image_weights(const Path& home, const std::optional<Path>& chosen,
                                     const std::stop_token& stop, const Clock& clock) {
  if (!is_absolute_path(home) || (chosen && !is_absolute_path(*chosen))) return {};
  // `report` describes files by their canonical paths, and `location_of` can place them below the
  // home only if the home is canonical too.
  auto canonical_home = canonical_path(home);
  if (!canonical_home) return {};

  WeightDiscovery found = Walk(std::move(*canonical_home), stop, clock).run(chosen);
  // `false` sorts before `true`, hence the negation. The tuple's type is spelled out so that it
  // refers to the strings rather than copying them at each comparison.
  std::ranges::sort(found.files, {}, [](const FoundWeight& file) {
    return std::tuple<bool, const std::string&, const std::string&>(!file.suggested, file.name,
                                                                    file.path);
  });
  return found;
}

}  // namespace brisal_connector_core

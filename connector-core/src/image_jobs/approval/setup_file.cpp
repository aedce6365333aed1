// The file `setup.json`.
#include <optional>
#include <utility>

#include "base/record.hpp"
#include "image_jobs/approval/setup.hpp"
#include "image_jobs/comfy/address.hpp"
#include "platform/files.hpp"

namespace brisal_connector_core {
namespace {

constexpr std::string_view setup_file_name = "setup.json";
constexpr std::uint64_t max_setup_file_bytes = 16'384;

/// A file as it is stored. A component has the form of a whole set-up, so it can claim components
/// of its own, which makes it well-formed but invalid.
template <class Components>
struct StoredFile {
  std::string endpoint;
  std::string path;
  std::string sha256;
  std::uint64_t bytes = 0;
  std::uint64_t modified_secs = 0;
  std::uint32_t modified_nanos = 0;
  std::string model;
  std::string checkpoint;
  std::optional<Components> components = {};

  static constexpr RecordRules rules{.omitted_when_empty = "components", .closed = true};
  BOOST_DESCRIBE_CLASS(StoredFile, (),
                       (endpoint, path, sha256, bytes, modified_secs, modified_nanos, model,
                        checkpoint, components),
                       (), ())

  static std::optional<StoredFile> of(const WeightFingerprint& file) {
    // A path without a UTF-8 form cannot be stored. The empty result travels through `stored_form`
    // to `save_approved_setup`, which then fails before it touches the disk.
    const auto text = path_to_utf8(file.path);
    if (!text) return std::nullopt;
    return StoredFile{
        file.endpoint,       *text,      file.sha256,    file.bytes, file.modified_secs,
        file.modified_nanos, file.model, file.checkpoint};
  }

  WeightFingerprint fingerprint() const {
    return {endpoint,      path_from_utf8(path), sha256, bytes,
            modified_secs, modified_nanos,       model,  checkpoint};
  }
};

using StoredComponent = StoredFile<Json>;

struct StoredComponents {
  StoredComponent encoder;
  StoredComponent vae;

  static constexpr RecordRules rules{.closed = true};
};
BOOST_DESCRIBE_STRUCT(StoredComponents, (), (encoder, vae))

using StoredSetup = StoredFile<StoredComponents>;

std::optional<StoredSetup> stored_form(const ApprovedImageSetup& setup) {
  auto stored = StoredSetup::of(setup);
  // `of` takes only the base fingerprint, so a checkpoint set-up is complete here, while
  // components still have to be added below.
  if (!stored || !setup.components) return stored;
  const auto encoder = StoredComponent::of(setup.components->encoder);
  const auto vae = StoredComponent::of(setup.components->vae);
  if (!encoder || !vae) return std::nullopt;
  stored->components = {*encoder, *vae};
  return stored;
}

bool is_valid(const StoredComponent& component) {
  // A component stands for one file, so one that brings components is refused. Its `Components`
  // type is `Json`, so decoding alone lets it through, and the error becomes `InputInvalid`
  // instead of `JournalInvalid`.
  return !component.components && is_absolute_path(path_from_utf8(component.path));
}

std::optional<ApprovedImageSetup> validated(const StoredSetup& stored) {
  ApprovedImageSetup setup{stored.fingerprint()};
  if (stored.components) {
    const auto& [encoder, vae] = *stored.components;
    if (!is_valid(encoder) || !is_valid(vae)) return std::nullopt;
    setup.components = {encoder.fingerprint(), vae.fingerprint()};
  }
  // The id is worked out anew from the digests, so a stored file in which one digest was changed
  // but `model` was not is refused. The path test covers the main file; `is_valid` has already
  // done the same for the components.
  const bool valid = check_backend_url(setup.endpoint) && workflow_for_setup(setup) &&
                     is_absolute_path(setup.path) && setup.model == approved_model_id(setup);
  if (!valid) return std::nullopt;
  return setup;
}

}  // namespace

ImageResult<std::optional<ApprovedImageSetup>> load_approved_setup(const Path& image_dir) {
  const auto text = read_capped(image_dir / setup_file_name, max_setup_file_bytes);
  // Tested before decoding, because only a missing file means that nothing is stored. Any other
  // read error leaves `stored` empty on the next line and ends as `JournalInvalid`, as does text
  // that does not decode.
  if (!text && is_not_found(text.error())) return std::nullopt;
  const auto stored = text ? decode_json<StoredSetup>(*text) : std::nullopt;
  if (!stored) return fail(ImageErrorCode::JournalInvalid);
  auto setup = validated(*stored);
  if (!setup) return fail(ImageErrorCode::InputInvalid);
  return setup;
}

ImageResult<> save_approved_setup(const ApprovedImageSetup& setup, const Path& image_dir) {
  const auto stored = stored_form(setup);
  // The order matters: without a storable form no directory is made, and without the directory
  // nothing is written. All three failures give the same error. The rules in `validated` are
  // applied on loading, not here.
  const bool saved = stored && ensure_private_dir(image_dir) &&
                     write_file_atomically(image_dir / setup_file_name, encode_json(*stored));
  if (!saved) return fail(ImageErrorCode::JournalInvalid);
  return {};
}

}  // namespace brisal_connector_core

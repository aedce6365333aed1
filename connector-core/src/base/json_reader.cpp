// Boost.JSON's parser with a handler of our own: the stock one misreads some doubles, accepts
// numbers that overflow, and hides repeated keys.
#include <array>
#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <charconv>
#include <cmath>
#include <forward_list>
#include <span>

#include "base/json.hpp"

namespace brisal_connector_core {
namespace {

namespace json = boost::json;
using json::error_code;

class WipingMemory final : public json::memory_resource {
  void* do_allocate(std::size_t size, std::size_t) override {
    return std::allocator<char>().allocate(size);
  }
  void do_deallocate(void* memory, std::size_t size, std::size_t) override {
    wipe(memory, size);
    std::allocator<char>().deallocate(static_cast<char*>(memory), size);
  }
  bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
};

/// Wipes its blocks when it ends. Boost's monotonic resource gives them back under too small a
/// size, so `WipingMemory` would miss their last bytes.
class WipingBlocks final : public json::memory_resource {
  /// Not cleared as it is taken: a block is as large as the next power of two, twice a long
  /// prompt at most, and only wiping it as it is given up is needed.
  struct Block {
    explicit Block(std::size_t size) : data(std::allocator<char>().allocate(size)), size(size) {}
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() {
      wipe(data, size);
      std::allocator<char>().deallocate(data, size);
    }

    char* data;
    std::size_t size;
  };

  void* do_allocate(std::size_t size, std::size_t) override {
    return blocks_.emplace_front(size).data;
  }
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }

  std::forward_list<Block> blocks_;
};

/// The memory of one parsed text, wiped when the last value in it is gone. A request's values are
/// read, used and dropped, so what one of them frees is never wanted again before then.
class WipingArena final : public json::memory_resource {
 public:
  WipingArena() = default;
  WipingArena(const WipingArena&) = delete;
  WipingArena& operator=(const WipingArena&) = delete;
  ~WipingArena() override { wipe(first_block_.data(), first_block_.size()); }

 private:
  void* do_allocate(std::size_t size, std::size_t alignment) override {
    return memory_.allocate(size, alignment);
  }
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }

  /// Enough for a chat with a few kilobytes of prompt, or Ollama's answer to one. Not cleared as
  /// it is taken, as the blocks after it are not.
  std::array<unsigned char, 4096> first_block_;
  WipingBlocks overflow_;
  json::monotonic_resource memory_{first_block_.data(), first_block_.size(), &overflow_};
};

enum class Repeats { LastHolds, Marked };

class TreeBuilder {
 public:
  static constexpr std::size_t max_object_size = json::object::max_size();
  static constexpr std::size_t max_array_size = json::array::max_size();
  static constexpr std::size_t max_key_size = json::string::max_size() - 1;
  static constexpr std::size_t max_string_size = json::string::max_size();

  void begin(Json& root, Repeats repeats) {
    slot_ = &root;
    depth_ = 0;
    repeats_ = repeats;
    pieces_.clear();
  }

  bool on_object_begin(error_code&) { return open(json::object_kind); }
  bool on_array_begin(error_code&) { return open(json::array_kind); }
  bool on_object_end(std::size_t, error_code&) { return close(); }
  bool on_array_end(std::size_t, error_code&) { return close(); }

  bool on_key_part(std::string_view piece, std::size_t, error_code&) { return collect(piece); }
  bool on_string_part(std::string_view piece, std::size_t, error_code&) { return collect(piece); }
  bool on_number_part(std::string_view piece, error_code&) { return collect(piece); }

  bool on_key(std::string_view last, std::size_t, error_code&) {
    const std::string_view key = joined(last);
    JsonObject& object = open_[depth_ - 1]->get_object();
    if (repeats_ == Repeats::Marked && object.contains(key)) {
      object.emplace(detail::repeat_mark + std::string(key), nullptr);
    }
    slot_ = &object[key];
    pieces_.clear();
    return true;
  }

  bool on_string(std::string_view last, std::size_t, error_code&) { return put(joined(last)); }
  bool on_bool(bool flag, error_code&) { return put(flag); }
  bool on_null(error_code&) { return put(nullptr); }
  bool on_uint64(std::uint64_t number, std::string_view, error_code&) { return put(number); }
  bool on_int64(std::int64_t number, std::string_view last, error_code&) {
    return joined(last) == "-0" ? put(-0.0) : put(number);
  }

  bool on_double(double rough, std::string_view last, error_code& error) {
    const std::string_view text = joined(last);
    double exact = 0;
    if (std::from_chars(text.begin(), text.end(), exact).ec == std::errc()) return put(exact);
    if (std::abs(rough) < 1) return put(std::copysign(0.0, rough));
    error = json::error::exponent_overflow;
    return false;
  }

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }
  bool on_comment_part(std::string_view, error_code&) { return true; }
  bool on_comment(std::string_view, error_code&) { return true; }

 private:
  /// Only the innermost container ever grows, so the pointers to the outer ones stay valid.
  Json& next_value() {
    const bool in_array = depth_ > 0 && open_[depth_ - 1]->is_array();
    return in_array ? open_[depth_ - 1]->get_array().emplace_back(nullptr) : *slot_;
  }

  bool put(auto value) {
    next_value() = value;
    pieces_.clear();
    return true;
  }

  bool open(auto kind) {
    Json& container = next_value();
    container = Json(kind, container.storage());
    open_[depth_++] = &container;
    return true;
  }

  bool close() {
    --depth_;
    return true;
  }

  bool collect(std::string_view piece) {
    pieces_.append(piece);
    return true;
  }

  std::string_view joined(std::string_view last) {
    if (pieces_.empty()) return last;
    pieces_.append(last);
    return pieces_;
  }

  std::array<Json*, max_json_depth> open_{};
  std::size_t depth_ = 0;
  Json* slot_ = nullptr;
  Repeats repeats_ = Repeats::LastHolds;
  SecretText pieces_;
};

class Parser {
 public:
  bool parse(std::string_view text, Json& root, Repeats repeats) {
    parser_.reset();
    parser_.handler().begin(root, repeats);
    error_code error;
    const std::size_t used = parser_.write_some(false, text.data(), text.size(), error);
    return !error && used == text.size();
  }

 private:
  json::basic_parser<TreeBuilder> parser_{json::parse_options{.max_depth = max_json_depth}};
};

std::optional<Json> parse_into(json::storage_ptr storage, std::string_view text, Repeats repeats) {
  Json root(std::move(storage));
  if (!Parser().parse(text, root, repeats)) return std::nullopt;
  return root;
}

}  // namespace

json::storage_ptr secret_json_storage() {
  static WipingMemory memory;
  return &memory;
}

std::optional<Json> parse_json(std::string_view text) {
  return parse_into({}, text, Repeats::LastHolds);
}

std::optional<Json> parse_secret_json(std::string_view text) {
  return parse_into(json::make_shared_resource<WipingArena>(), text, Repeats::LastHolds);
}

std::optional<Json> detail::parse_marking_repeats(std::string_view text) {
  return parse_into(json::make_shared_resource<WipingArena>(), text, Repeats::Marked);
}

void detail::remove_repeat_marks(Json& value) {
  if (JsonArray* array = value.if_array()) {
    for (Json& element : *array) remove_repeat_marks(element);
  } else if (JsonObject* object = value.if_object()) {
    JsonObject kept(object->storage());
    for (auto& member : *object) {
      if (member.key().starts_with(repeat_mark)) continue;
      remove_repeat_marks(member.value());
      kept.emplace(member.key(), std::move(member.value()));
    }
    *object = std::move(kept);
  }
}

struct JsonLineParser::Arena {
  /// Made anew for each text: a resource that is only released goes on doubling its blocks.
  struct Tree {
    explicit Tree(std::span<std::uint8_t> block) : memory(block.data(), block.size(), &overflow) {}

    WipingBlocks overflow;
    json::monotonic_resource memory;
    Json value = Json(json::storage_ptr(&memory));
  };

  SecretBytes<4096> first_block;
  std::optional<Tree> tree;
  Parser parser;
};

JsonLineParser::JsonLineParser() : arena_(std::make_unique<Arena>()) {}
JsonLineParser::~JsonLineParser() = default;

Json* JsonLineParser::parse(std::string_view text) {
  Json& value = arena_->tree.emplace(arena_->first_block).value;
  return arena_->parser.parse(text, value, Repeats::LastHolds) ? &value : nullptr;
}

}  // namespace brisal_connector_core

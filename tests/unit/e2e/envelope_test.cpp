#include "e2e/envelope.hpp"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/encoding.hpp"
#include "e2e/auth_record.hpp"
#include "e2e/replay_cache.hpp"
#include "e2e/wire_base64.hpp"
#include "support/draw.hpp"
#include "support/fixtures.hpp"
#include "support/manual_clock.hpp"

namespace brisal_connector_core {
namespace {

std::string_view text_at(const Json& value, std::string_view key) {
  return value.at(key).as_string();
}

template <class Bytes>
Bytes bytes_at(const Json& value, std::string_view key) {
  Bytes bytes;
  EXPECT_TRUE(from_base64(text_at(value, key), bytes)) << key;
  return bytes;
}

AeadNonce nonce_of(std::string_view envelope) {
  return bytes_at<AeadNonce>(parse_json(envelope).value(), "n");
}

/// A chat that PHP's sodium extension has sealed, with the answers that it expects.
class SealedChat : public testing::Test {
 protected:
  Result<OpenedRequest, EnvelopeError> open_with(std::string_view key, Json value) const {
    Json changed = envelope;
    changed.as_object()[key] = std::move(value);
    return open_envelope(write_json(changed), recipient);
  }

  const Json vector = parse_json(read_fixture("sealed-chat.json")).value();
  const Json& request = vector.at("request");
  const std::string_view body = text_at(request, "envelope");
  const Json envelope = parse_json(body).value();
  const KeyPair device{bytes_at<KeyBytes>(vector, "device_secret"),
                       bytes_at<PublicKey>(vector, "device_public")};
  const KeyBytes psk = decode_e2e_key(text_at(vector, "psk")).value();
  const std::vector<KeyBytes> site_keys{random_bytes<KeyBytes>(), psk};
  EnvelopeRecipient recipient{device, text_at(vector, "connector_id"), site_keys, "/api/chat"};
};

TEST_F(SealedChat, HasTheSitesKeys) {
  const auto site_secret = bytes_at<KeyBytes>(vector, "site_ephemeral_secret");
  const SessionKeys keys =
      derive_e2e_keys(x25519_shared_secret(site_secret, device.public_key).value(), psk,
                      x25519_public_key(site_secret), device.public_key, recipient.connector_id);
  EXPECT_EQ(to_hex(keys.request_key), text_at(vector, "request_key_hex"));
  EXPECT_EQ(to_hex(keys.reply_key), text_at(vector, "reply_key_hex"));
  EXPECT_EQ(e2e_key_id(psk), text_at(vector, "kid"));
}

TEST_F(SealedChat, IsOpenedAndAnsweredByteForByte) {
  const OpenedRequest opened = open_envelope(body, recipient).value();
  EXPECT_EQ(opened.plaintext.view(), text_at(request, "plaintext"));
  EXPECT_EQ(opened.ts, 1'798'300'800);

  for (const Json& reply : vector.at("replies").as_array()) {
    const auto expected = text_at(reply, "envelope");
    EXPECT_EQ(seal_reply(opened.reply, reply.at("status").to_number<std::uint16_t>(),
                         text_at(reply, "plaintext"), nonce_of(expected)),
              expected);
  }
  StreamSealer sealer(opened.reply);
  for (const Json& line : vector.at("stream_lines").as_array()) {
    const auto expected = text_at(line, "envelope");
    std::string sealed;
    sealer.seal_line(text_at(line, "plaintext"), sealed, nonce_of(expected));
    EXPECT_EQ(sealed, expected);
  }
}

TEST_F(SealedChat, NeverRepeatsANonce) {
  const E2eReplyContext context = open_envelope(body, recipient).value().reply;
  StreamSealer sealer(context);
  std::set<AeadNonce> nonces;
  for (int count = 0; count < 100; ++count) {
    std::string line;
    sealer.seal_line("same", line);
    nonces.insert({nonce_of(line), nonce_of(seal_reply(context, 200, "same"))});
  }
  EXPECT_EQ(nonces.size(), 200U);
}

TEST_F(SealedChat, IsRefusedWithAnyMemberChanged) {
  using enum EnvelopeError;
  const auto zeros = [](std::size_t count) { return Json(to_base64(std::string(count, '\0'))); };
  const std::tuple<const char*, Json, EnvelopeError> cases[] = {
      {"seq", 0, NotAnEnvelope},
      {"ts", "1798300800", NotAnEnvelope},
      {"v", 2, Forged},
      {"ts", 1'798'300'801, Forged},
      {"kid", "3323A32F8CDDB039", Forged},
      {"kid", Json(e2e_key_id(site_keys.front())), Forged},
      {"epk", zeros(32), Forged},
      {"rid", zeros(16), Forged},
      {"rid", "gUZu481s9E16HEOJLVjwng==", Forged},
      {"n", zeros(23), Forged},
      {"ct", zeros(15), Forged},
      {"ct", zeros(4'194'320), Forged},
      {"ct", zeros(4'194'321), TooLarge},
  };
  for (const auto& [key, value, error] : cases) {
    const auto opened = open_with(key, value);
    EXPECT_TRUE(!opened && opened.error() == error) << key << write_json(value).substr(0, 40);
  }
  EXPECT_EQ(open_envelope(R"({"v":1,)" + std::string(body.substr(1)), recipient).error(),
            NotAnEnvelope);
}

TEST_F(SealedChat, IsBoundToItsPathAndItsConnector) {
  EnvelopeRecipient other_path = recipient, other_connector = recipient;
  other_path.path = "/image-jobs/v1/command";
  other_connector.connector_id = "3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5c";
  EXPECT_EQ(open_envelope(body, other_path).error(), EnvelopeError::Forged);
  EXPECT_EQ(open_envelope(body, other_connector).error(), EnvelopeError::Forged);
}

TEST(WireBase64, AgreesWithTheCodecForSecrets) {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) {
    std::string text = "kept";
    append_wire_base64(text, bytes);
    ASSERT_EQ(text, "kept" + to_base64(bytes));
    ASSERT_EQ(from_wire_base64(to_base64(bytes)), bytes);

    bytes += static_cast<char>(byte);
    for (const std::string start : {"", "A", "AA", "AAA"}) {
      const std::string odd = start + bytes.back();
      EXPECT_EQ(from_wire_base64(odd).has_value(), from_base64(odd).has_value()) << odd;
    }
  }
}

TEST(WireBase64, RefusesWhatIsNotTheCanonicalText) {
  const struct {
    std::string_view text;
    std::optional<std::string_view> bytes;
  } cases[] = {
      {"", ""},
      {"Zg", "f"},
      {"Zm8", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYmFy", "foobar"},
      {"-_-_", "\xFB\xFF\xBF"},
      {"AAAA", std::string_view("\0\0\0", 3)},
      {"Z", std::nullopt},
      {"Zm9vY", std::nullopt},
      {"Zh", std::nullopt},
      {"Zm9", std::nullopt},
      {"Zg==", std::nullopt},
      {"Zm8=", std::nullopt},
      {"Zm9v====", std::nullopt},
      {"+/+/", std::nullopt},
      {"Zm9v Zg", std::nullopt},
      {"Zm\x80v", std::nullopt},
      {"Zm9\xFF", std::nullopt},
      {std::string_view("Zm\0v", 4), std::nullopt},
      {"Zm9vYmF\xC0", std::nullopt},
  };
  for (const auto& [text, bytes] : cases) {
    EXPECT_EQ(from_wire_base64(text), bytes) << text;
  }
}

TEST(WireBase64, ReadsDrawnTextsAsTheCodecForSecretsDoes) {
  std::mt19937 draw(39);
  const std::string_view digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  const std::string_view strangers("+/= .\x80\xFF\0", 8);
  const auto pick = [&](std::string_view from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(draw)];
  };
  for (int text_number = 0; text_number < 20000; ++text_number) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, 13)(draw), 'A');
    // Mostly digits, so that many texts are whole and their last bits matter.
    for (char& digit : text) digit = draw() % 16 == 0 ? pick(strangers) : pick(digits);
    const auto ours = from_wire_base64(text);
    const auto theirs = from_base64(text);
    ASSERT_EQ(ours.has_value(), theirs.has_value()) << text;
    if (ours) ASSERT_EQ(*ours, theirs->view()) << text;
  }
}

/// The nonce, the request id and the site's key are read into their arrays: each text is judged
/// for as many bytes as it should hold, one fewer and one more.
TEST(WireBase64, ReadsDrawnTextsIntoArraysAsTheCodecForSecretsDoes) {
  Draw draw(seed_of_run("BRISAL_WIRE_BASE64_SEED", 20261231));
  const std::string_view strangers("+/= .\x80\xFF\0", 8);
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  std::size_t read_count = 0;
  for (int text_number = 0; text_number < 20000; ++text_number) {
    const std::size_t bytes = draw.one_of<std::size_t>({16, 24, 32});
    // Half of them the text of drawn bytes, whose last bits are as they must be.
    std::string text = draw.chance(50) ? to_base64(draw.chars(every_byte, bytes))
                                       : draw.chars(base64url, (4 * bytes + 2) / 3);
    text.resize(text.size() + draw.between(0, 2) - 1, 'A');
    for (char& digit : text) {
      if (draw.chance(2)) digit = strangers[draw.below(strangers.size())];
    }
    for (const std::size_t size : {bytes - 1, bytes, bytes + 1}) {
      std::vector<std::uint8_t> ours(size), theirs(size);
      const bool read = from_wire_base64(text, ours);
      ASSERT_EQ(read, from_base64(text, theirs)) << text << ' ' << size;
      if (read) ASSERT_EQ(ours, theirs) << text;
      read_count += read ? 1 : 0;
    }
  }
  // Both sides are drawn often.
  EXPECT_GT(read_count, 3000U);
  EXPECT_LT(read_count, 17000U);
}

/// The key of a site that stays paired, for the cases that are about clocks alone.
const SealingKey paired{.id = "paired", .accepted_until = INT64_MAX};

bool admit_paired(ReplayCache& cache, std::string_view rid, std::int64_t ts) {
  return cache.admit(paired.id, rid, ts, {&paired, 1});
}

class Replay : public testing::Test {
 protected:
  bool admit(std::string_view rid, std::int64_t ahead = 0) {
    return admit_paired(cache, rid, clock.now_unix() + ahead);
  }

  ManualClock clock;
  ReplayCache cache{clock};
};

TEST_F(Replay, FreshnessGoesByTheSitesClock) {
  EXPECT_TRUE(admit("a", -300) && admit("b", 300));
  EXPECT_FALSE(admit("c", -301) || admit("c", 301));
  EXPECT_FALSE(admit_paired(cache, "c", INT64_MIN) || admit_paired(cache, "c", INT64_MAX));

  cache.set_site_clock_offset(100'000);
  EXPECT_FALSE(admit("c") || admit("c", 100'000));
  EXPECT_TRUE(admit("c", 86'400));
}

TEST_F(Replay, ARequestIdIsTakenOnce) {
  EXPECT_TRUE(admit("once") && admit("other"));
  EXPECT_FALSE(admit("once"));
  // Sealed anew a day later: the id is still refused, for the cache has room to keep it.
  clock.advance(24h);
  EXPECT_FALSE(admit("once"));
  EXPECT_TRUE(admit("new"));
}

// A request recorded earlier stays refused when the PC's clock or the site's offset steps back,
// whether or not another request came in before the step.
TEST(ReplayClock, NoRequestPassesTwiceWhenTheClockStepsBack) {
  using StepBack = void (*)(ManualClock&, ReplayCache&);
  constexpr std::array<std::pair<std::string_view, StepBack>, 2> steps{{
      {"the PC's clock", [](ManualClock& clock, ReplayCache&) { clock.step_wall(-700s); }},
      {"the site's offset",
       [](ManualClock&, ReplayCache& cache) { cache.set_site_clock_offset(-700); }},
  }};
  for (const auto& [what, step_back] : steps) {
    for (const bool another_first : {false, true}) {
      SCOPED_TRACE(fmt::format("{}, another first: {}", what, another_first));
      ManualClock clock;
      ReplayCache cache{clock};
      const std::int64_t sealed = clock.now_unix();
      ASSERT_TRUE(admit_paired(cache, "recorded", sealed));
      clock.advance(700s);
      if (another_first) ASSERT_TRUE(admit_paired(cache, "another", clock.now_unix()));
      step_back(clock, cache);

      EXPECT_FALSE(admit_paired(cache, "recorded", sealed));
      // The site's own requests after the step still pass.
      EXPECT_TRUE(admit_paired(cache, "new", sealed + 1));
    }
  }
}

// A site seals a request every ten seconds by its own clock, and its heartbeat tells the cache how
// far that clock is from the PC's. Then one of the two clocks is set right, or set wrong. Someone
// who recorded every envelope sends them all again, every minute from then on.
TEST(ReplayClock, ASetClockLetsEveryNewRequestInAndNoRecordedOneAgain) {
  struct ClockChange {
    std::string_view what;
    std::chrono::seconds site_ahead;  // until the change, when the site's clock is set right
    std::chrono::seconds before;      // the change
    std::chrono::seconds pc_step;     // at the change
    std::chrono::seconds heartbeat_late;
    int requests_a_step = 1;  // of ten seconds
  };
  constexpr std::array<ClockChange, 4> changes{{
      {"the site's clock 700 s fast for two hours, then set right", 700s, 2h, 0s, 0s},
      {"the site's clock 1 h fast for 15 minutes, then set right", 1h, 15min, 0s, 0s},
      {"the PC's clock set back by an hour, the heartbeat ten minutes later", 0s, 2h, -1h, 10min},
      // Beyond what the cache holds, so that it makes room as it goes.
      {"a site sending 2 a second, its clock 1 h fast for three hours", 1h, 3h, 0s, 0s, 20},
  }};
  for (const ClockChange& change : changes) {
    SCOPED_TRACE(change.what);
    ManualClock clock;
    ReplayCache cache{clock};
    std::vector<std::pair<std::string, std::int64_t>> recorded;
    std::size_t refused = 0;
    std::size_t served_again = 0;
    const auto heartbeat_from = change.before + change.heartbeat_late;
    for (auto elapsed = 0s; elapsed < heartbeat_from + 2h; elapsed += 10s, clock.advance(10s)) {
      if (elapsed == change.before) clock.step_wall(change.pc_step);
      const auto site_ahead = elapsed < change.before ? change.site_ahead : 0s;
      const auto pc_ahead = elapsed < change.before ? 0s : change.pc_step;
      // Until the late heartbeat the site's stamps are an hour off the PC's clock, stale whatever
      // the cache holds, so the site waits for it.
      if (elapsed < change.before || elapsed >= heartbeat_from) {
        cache.set_site_clock_offset((site_ahead - pc_ahead).count());
        const std::int64_t site_time = clock.now_unix() + (site_ahead - pc_ahead).count();
        for (int request = 0; request < change.requests_a_step; ++request) {
          const auto& [rid, ts] = recorded.emplace_back(std::to_string(recorded.size()), site_time);
          refused += !admit_paired(cache, rid, ts);
        }
      }
      if (elapsed >= change.before && elapsed % 1min == 0s) {
        for (const auto& [rid, ts] : recorded) served_again += admit_paired(cache, rid, ts);
      }
    }
    EXPECT_EQ(refused, 0u) << "of " << recorded.size();
    EXPECT_EQ(served_again, 0u);
  }
}

// Room comes from the lowest stamp behind the window. A clock set back a little then makes some
// stamps fresh again beside others that are still behind, which could make room for them.
TEST_F(Replay, AFullCacheForgetsTheLowestStampBehindTheWindow) {
  const std::int64_t sealed = clock.now_unix();
  ASSERT_TRUE(admit("ahead", 300) && admit("repeated", -300));
  for (int rid = 2; rid < 20'000; ++rid) ASSERT_TRUE(admit(std::to_string(rid), -300));
  EXPECT_FALSE(admit("new"));
  // Sealed anew, an id is kept until its new stamp is behind the window as well.
  EXPECT_FALSE(admit("repeated", 300));
  clock.advance(700s);
  EXPECT_TRUE(admit("new"));

  clock.step_wall(-400s);
  EXPECT_FALSE(admit_paired(cache, "ahead", sealed + 300) ||
               admit_paired(cache, "repeated", sealed + 300));
  EXPECT_TRUE(admit("newer"));
}

// Stamps that the site's clock left ahead of the window when it was set right can all pass again.
TEST_F(Replay, AFullCacheRefusesRatherThanForgetAStampAhead) {
  cache.set_site_clock_offset(3600);
  for (int rid = 0; rid < 20'000; ++rid) ASSERT_TRUE(admit(std::to_string(rid), 3600));
  cache.set_site_clock_offset(0);
  EXPECT_FALSE(admit("new"));
  clock.advance(3901s);
  EXPECT_TRUE(admit("new"));
}

/// A site's keys as its record holds them, from pairing through rotation to unpairing.
class ReplayKeys : public testing::Test {
 protected:
  void pair(const KeyBytes& key) { hold(attach_e2e_key({}, key)); }
  void unpair() { hold({}); }
  /// The old key opens envelopes to the end of `grace_until`.
  void rotate(const KeyBytes& key, std::int64_t grace_until) {
    hold({.e2e = E2eKeys{encode_e2e_key(key), record.e2e.value().psk, grace_until}});
  }

  bool admit(const KeyBytes& key, std::string_view rid, std::int64_t ts) {
    return cache.admit(e2e_key_id(key), rid, ts, keys);
  }
  void seal_many(const KeyBytes& key, std::int64_t ts, int count = 20'000) {
    for (int rid = 0; rid < count; ++rid) ASSERT_TRUE(admit(key, std::to_string(rid), ts));
  }

  ManualClock clock;
  ReplayCache cache{clock};
  const std::int64_t start = clock.now_unix();
  const KeyBytes first = random_bytes<KeyBytes>();
  const KeyBytes second = random_bytes<KeyBytes>();

 private:
  void hold(GatewayAuthRecord held) {
    record = std::move(held);
    keys = sealing_keys_of(record);
  }

  GatewayAuthRecord record;
  std::vector<SealingKey> keys;
};

// The site's clock ran a day fast until the cache was full, and was then set right: its stamps
// could all pass again, so the full cache refuses the site. Unpaired and paired anew, it is served.
TEST_F(ReplayKeys, ANewPairingFindsRoomThatTheLastOneFilled) {
  pair(first);
  cache.set_site_clock_offset(86'400);
  seal_many(first, start + 86'400);
  cache.set_site_clock_offset(0);
  EXPECT_FALSE(admit(first, "set right", start));

  unpair();
  pair(second);
  int served = 0;
  for (int rid = 0; rid < 100; ++rid) served += admit(second, std::to_string(rid), start);
  EXPECT_EQ(served, 100);

  // Paired once more with the old key, the site finds its envelopes still refused, also those
  // whose ids made room.
  pair(first);
  cache.set_site_clock_offset(86'400);
  EXPECT_FALSE(admit(first, "0", start + 86'400) || admit(first, "19999", start + 86'400));
  EXPECT_TRUE(admit(first, "new", start + 86'401));
}

// The site may seal with the old key to the last second of its grace, so the old key's ids make
// room only from the second after. A clock set back into the grace opens the old key again.
TEST_F(ReplayKeys, AnOldKeysIdsMakeRoomOnlyOnceItsGraceHasRunOut) {
  pair(first);
  seal_many(first, start + 300);
  rotate(second, start + 100);
  clock.advance(100s);
  EXPECT_FALSE(admit(second, "new", start + 100));
  clock.advance(1s);
  EXPECT_TRUE(admit(second, "new", start + 101));

  clock.step_wall(-1s);
  EXPECT_FALSE(admit(first, "0", start + 300) || admit(first, "19999", start + 300));
}

// A request sealed with the old key in the last second of its grace may arrive after it: whenever
// its head came in, it is admitted only while the old key opens envelopes.
TEST_F(ReplayKeys, TheOldKeysNewRequestsPassToTheEndOfItsGrace) {
  pair(first);
  rotate(second, start + 100);
  clock.advance(100s);
  EXPECT_TRUE(admit(first, "in the grace", start + 100) && admit(second, "new", start + 100));
  clock.advance(1s);
  EXPECT_FALSE(admit(first, "after the grace", start + 100));
  EXPECT_TRUE(admit(second, "newer", start + 101));
}

// Under the old key the site's clock ran an hour fast, and it was set right at the rotation: the
// new key's ids hold the lowest stamps, and are forgotten first while the old key is in its grace.
// Once the grace is over the old key's ids make room, and then the site's clock is set back.
TEST_F(ReplayKeys, AKeysForgottenIdsStayOutWhileAnotherKeyMakesRoom) {
  pair(first);
  cache.set_site_clock_offset(3600);
  seal_many(first, start + 3600, 19'000);
  cache.set_site_clock_offset(0);
  rotate(second, start + 600);
  seal_many(second, start, 1'000);
  clock.advance(400s);
  ASSERT_TRUE(admit(second, "later", start + 400));

  clock.advance(300s);
  cache.set_site_clock_offset(-700);
  EXPECT_FALSE(admit(second, "0", start));
  EXPECT_TRUE(admit(second, "new", start + 1));
}

// A request authenticated under one pairing may still be sending its body when the site is unpaired
// and paired again. Its key then opens nothing, and the ids that the key made room with are gone:
// the cache must not take the request for a new one. The second pairing's key sorts before the
// first's, so that its ids are the first to make room for the third pairing.
TEST(ReplayAcrossPairings, ARequestUnderAKeyThatOpensNothingIsRefused) {
  ManualClock clock;
  ReplayCache cache{clock};
  const SealingKey first{.id = "kb", .accepted_until = INT64_MAX};
  const SealingKey second{.id = "ka", .accepted_until = INT64_MAX};
  const SealingKey third{.id = "kc", .accepted_until = INT64_MAX};
  const auto admit = [&](const SealingKey& opened_by, const std::string& rid,
                         const SealingKey& held) {
    return cache.admit(opened_by.id, rid, clock.now_unix(), {&held, 1});
  };
  for (int rid = 0; rid < 20'000; ++rid) ASSERT_TRUE(admit(first, std::to_string(rid), first));
  for (int rid = 0; rid < 5; ++rid) {
    ASSERT_TRUE(admit(second, "recorded " + std::to_string(rid), second));
  }
  for (int rid = 0; rid < 6; ++rid) ASSERT_TRUE(admit(third, std::to_string(rid), third));

  EXPECT_FALSE(admit(second, "recorded 0", third));
  EXPECT_FALSE(admit(second, "recorded 1", third));
  EXPECT_FALSE(admit(second, "never sent", third));
  EXPECT_TRUE(admit(third, "new", third));
}

/// One site's pairings, rotations and requests, drawn at random, with what each request must get.
class ReplayWorld {
 public:
  explicit ReplayWorld(std::uint64_t seed) : random_(seed) { pair(); }

  void run(int steps) {
    for (int step = 0; step < steps; ++step) {
      switch (draw(0, 6)) {
        case 0: return_site_requests(current_); break;
        case 1:
          if (previous_ && opens(*previous_)) return_site_requests(*previous_);
          break;
        case 2: pair(); break;
        case 3: rotate(); break;
        case 4: clock_.advance(std::chrono::seconds(draw(1, 400))); break;
        case 5: replay_recorded(); break;
        default: send_late_under_dead_key(); break;
      }
    }
  }

  /// Of the site's new requests, those refused while the cache had room.
  std::size_t genuine_refused = 0;
  /// Requests that came again, and requests under a key that opens nothing now, that were served.
  std::size_t replays_served = 0;
  std::size_t dead_key_served = 0;

 private:
  struct Sent {
    std::string kid;
    std::string rid;
    std::int64_t ts = 0;
  };

  std::int64_t draw(std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random_);
  }
  std::int64_t now() const { return clock_.now_unix(); }
  bool opens(const SealingKey& key) const { return key.accepted_until >= now(); }

  /// Key ids are random, so that any key may sort before any other.
  SealingKey new_key() {
    return {.id = fmt::format("{:016x}", random_()), .accepted_until = INT64_MAX};
  }
  void pair() {
    dead_.insert(dead_.end(), keys_.begin(), keys_.end());
    current_ = new_key();
    previous_.reset();
    keys_ = {current_};
  }
  void rotate() {
    if (previous_) dead_.push_back(*previous_);
    previous_ = current_;
    previous_->accepted_until = now() + draw(0, 400);
    current_ = new_key();
    keys_ = {current_, *previous_};
  }

  /// A few requests, or thousands at once. Room is there while fewer than the cache holds are in
  /// the window under keys that open envelopes: the others may be forgotten.
  void return_site_requests(const SealingKey& key) {
    const std::int64_t count = draw(0, 3) == 0 ? draw(1'000, 8'000) : draw(1, 3);
    std::size_t held_in_window = 0;
    for (const Sent& sent : sent_) {
      const bool live = std::ranges::any_of(
          keys_, [&](const SealingKey& held) { return held.id == sent.kid && opens(held); });
      held_in_window += live && sent.ts >= now() - 300;
    }
    for (std::int64_t request = 0; request < count; ++request) {
      Sent& sent = sent_.emplace_back(key.id, std::to_string(sent_.size()), now());
      const bool admitted = cache_.admit(sent.kid, sent.rid, sent.ts, keys_);
      if (!admitted && held_in_window < 20'000) ++genuine_refused;
      held_in_window += admitted;
    }
  }

  /// Someone who recorded a request sends it again, its head let in under the key it came with.
  void replay_recorded() {
    if (sent_.empty()) return;
    for (std::int64_t again = draw(1, 20); again > 0; --again) {
      const Sent& sent = sent_.at(static_cast<std::size_t>(draw(0, std::ssize(sent_) - 1)));
      replays_served += cache_.admit(sent.kid, sent.rid, sent.ts, keys_);
    }
  }

  /// A request whose head came in while its key still opened envelopes, and whose body ends now.
  void send_late_under_dead_key() {
    std::vector<SealingKey> gone = dead_;
    if (previous_ && !opens(*previous_)) gone.push_back(*previous_);
    if (gone.empty()) return;
    const SealingKey& key = gone.at(static_cast<std::size_t>(draw(0, std::ssize(gone) - 1)));
    dead_key_served += cache_.admit(key.id, "late " + std::to_string(sent_.size()), now(), keys_);
  }

  std::mt19937_64 random_;
  ManualClock clock_;
  ReplayCache cache_{clock_};
  SealingKey current_;
  std::optional<SealingKey> previous_;
  std::vector<SealingKey> keys_;
  std::vector<SealingKey> dead_;
  std::vector<Sent> sent_;
};

// Over random worlds of pairings, rotations, bursts that fill the cache, clocks that move on,
// replays and late bodies: no request is served twice, none under a key that opens nothing, and
// none of the site's own is refused while the cache has room.
TEST(ReplayWorlds, ServeNoReplayAndRefuseNoGenuineRequest) {
  for (std::uint64_t seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    ReplayWorld world(seed);
    world.run(40);
    EXPECT_EQ(world.replays_served, 0u);
    EXPECT_EQ(world.dead_key_served, 0u);
    EXPECT_EQ(world.genuine_refused, 0u);
  }
}

}  // namespace
}  // namespace brisal_connector_core

/*
 * Checks who is let through the gateway's door, how often, and which secrets are masked in text
 * meanwhile. The fixture sets up one Authenticator with the hash of a single token, and the tests
 * replace its entries to rotate or unpair sites. Grace periods and lock-outs run on a ManualClock,
 * so they pass only when a test advances it. Masking is read through the free function
 * mask_held_secrets, whose answers follow the entries and the open endpoint check passes. The
 * sliding window at the end is tested alone, with instants handed to it.
 */
#include <gmock/gmock.h>

#include <numeric>
#include <optional>

#include "base/text.hpp"
#include "e2e/envelope.hpp"
#include "gateway/auth.hpp"
#include "gateway/rate_limiter.hpp"
#include "redaction/held_secrets.hpp"
#include "support/manual_clock.hpp"

namespace brisal_connector_core {
namespace {

using enum GatewayErrorCode;

/// Whether the text shows `held_secret_run` of the secret's letters and digits side by side, in any
/// case, whatever stands between them, outside the marks of what was masked.
bool shows_run_of(std::string_view text, std::string_view secret) {
  const auto letters_of = [](std::string_view from) {
    std::string letters;
    for (const char c : from) {
      if (is_ascii_alphanumeric(c)) letters += ascii_lower(c);
    }
    return letters;
  };
  std::string unmarked(text);
  constexpr std::string_view mark = "[REDACTED]";
  // The marks go first because their own letters would otherwise count as shown text. Searching
  // from the start again also finds a mark that only forms when the text around another closes up.
  for (std::size_t at; (at = unmarked.find(mark)) != std::string::npos;) {
    unmarked.erase(at, mark.size());
  }
  const std::string shown = letters_of(unmarked), hidden = letters_of(secret);
  // Adding on the left avoids an unsigned underflow: a secret with fewer letters and digits than
  // the run has no window, and the answer is false.
  for (std::size_t at = 0; at + held_secret_run <= hidden.size(); ++at) {
    if (shown.contains(hidden.substr(at, held_secret_run))) return true;
  }
  return false;
}

class Authentication : public testing::Test {
 protected:
  Authentication() { auth.set_auth_entries({{{.current = sha256_hex(token)}}}); }

  GatewayResult<AuthContext> present(const std::string& value) {
    return auth.authenticate_request({{"Authorization", value}});
  }

  void fail_unlocked(int times) {
    // Each empty value counts as one miss. If the lock-out begins too early, the code is
    // RateLimited and the assertion ends this helper.
    for (int count = 0; count < times; ++count) ASSERT_EQ(present("").error().code, Unauthorized);
  }

  const std::string token = "bac_gt_" + std::string(43, 'a');
  ManualClock clock;
  // Declared after the clock, since it is built on it.
  Authenticator auth{clock};
};

TEST_F(Authentication, TakesOnlyABearerTokenOfTheRightForm) {
  EXPECT_TRUE(present("bEARER  " + token + "  "));
  for (const char* scheme : {"Bearer\t", "Bearer", "Basic ", ""}) {
    EXPECT_FALSE(present(scheme + token)) << scheme;
  }
  // Each odd token is entered with its own matching hash, so only its form can be the reason for
  // the refusal: 51 characters instead of 50, a prefix in capitals, or a '+' in the last place.
  for (const std::string& odd : {token + 'a', "BAC" + token.substr(3), token.substr(0, 49) + '+'}) {
    auth.set_auth_entries({{{.current = sha256_hex(odd)}}});
    EXPECT_FALSE(present("Bearer " + odd)) << odd;
  }
}

TEST_F(Authentication, HonoursThePreviousTokenToTheLastSecondOfItsGrace) {
  auth.set_auth_entries({{{.current = "other", .site_id = "other"}},
                         {{.current = "new",
                           .previous = sha256_hex(token),
                           .previous_until = clock.now_unix(),
                           .e2e = E2eKeys{.psk = "damaged"},
                           .site_id = "rotated"}}});
  const AuthContext site = present("Bearer " + token).value();
  EXPECT_EQ(site.site_id, "rotated");
  // A key that cannot be read does not lift the duty to encrypt: the site is still required to,
  // with no key to do it.
  EXPECT_TRUE(site.e2e_required && site.e2e_keys.empty());
  clock.advance(1s);
  EXPECT_FALSE(present("Bearer " + token));
}

TEST_F(Authentication, NamesEverySitesKeysForTheReplayCache) {
  const auto current = random_bytes<KeyBytes>(), previous = random_bytes<KeyBytes>();
  const auto other = random_bytes<KeyBytes>();
  auth.set_auth_entries(
      {{attach_e2e_key({.current = "other"}, other)},
       {{.current = "rotated",
         .e2e = E2eKeys{encode_e2e_key(current), encode_e2e_key(previous), 100}}}});
  // Sites come in the order of their entries, and a current key before the previous one. A current
  // key has no end, shown as INT64_MAX, while the previous one keeps its own limit of 100.
  EXPECT_THAT(auth.sealing_keys(), testing::ElementsAre(SealingKey{e2e_key_id(other), INT64_MAX},
                                                        SealingKey{e2e_key_id(current), INT64_MAX},
                                                        SealingKey{e2e_key_id(previous), 100}));
  auth.set_auth_entries({});
  EXPECT_TRUE(auth.sealing_keys().empty());
}

TEST_F(Authentication, HoldsTheTokensAndKeysThatItAcceptsUntilNoEntryHasThem) {
  const std::string other = "bac_gt_" + std::string(20, 'b') + "Ri31p5rWQ1UnwdMVLpMz5qM";
  const std::string made = "bac_gt_" + std::string(20, 'c') + "Hx72kLq0PzWt4NvB8mYd3sE";
  // A key drawn at random may go on where a token's letters stop, and make one run of both.
  KeyBytes key;
  std::iota(key.begin(), key.end(), std::uint8_t{7});
  std::string key_text(encode_e2e_key(key));
  std::erase_if(key_text, [](char c) { return !is_ascii_alphanumeric(c); });
  // Eight letters and digits from the end of the key are enough to be recognised, like the eight
  // taken from each token below.
  key_text = key_text.substr(key_text.size() - 8);
  EXPECT_FALSE(present("Bearer " + other));
  auth.set_auth_entries({{attach_e2e_key({.current = sha256_hex(token)}, key)},
                         {{.current = sha256_hex(made),
                           .previous = sha256_hex(other),
                           .previous_until = clock.now_unix()}}});
  // This token is held without having been presented, whereas the other one, known only by its
  // hash, is held from its first accepted use.
  auth.hold_token(made);
  // A stranger's token is not held, nor one before it is presented.
  EXPECT_EQ(mask_held_secrets("Ri31p5rW Hx72kLq0 " + key_text), "Ri31p5rW [REDACTED] [REDACTED]");
  ASSERT_TRUE(present("Bearer " + other));
  EXPECT_EQ(mask_held_secrets("Ri31p5rW"), "[REDACTED]");

  // Rotated away, the previous token goes; unpaired, all go.
  auth.set_auth_entries(
      {{attach_e2e_key({.current = sha256_hex(token)}, key)}, {{.current = sha256_hex(made)}}});
  EXPECT_EQ(mask_held_secrets("Ri31p5rW Hx72kLq0"), "Ri31p5rW [REDACTED]");
  auth.set_auth_entries({});
  EXPECT_EQ(mask_held_secrets("Hx72kLq0 " + key_text), "Hx72kLq0 " + key_text);
}

TEST_F(Authentication, TwentyFailuresInAMinuteLockOutAllButTheSite) {
  fail_unlocked(19);
  clock.advance(61s);
  fail_unlocked(19);
  clock.advance(60s);
  // The first 19 misses have left the window after 61 s, but the second 19 still count after
  // exactly 60 s, so this one is the twentieth and starts the lock-out.
  fail_unlocked(1);

  clock.advance(500ms);
  // Of 300 s, 299.5 are left and 299 are reported. With half a second left the answer is 1, not 0.
  EXPECT_EQ(present("").error().retry_after, 299s);
  EXPECT_TRUE(present("Bearer " + token));
  clock.advance(299s);
  EXPECT_EQ(present("").error().retry_after, 1s);
  clock.advance(500ms);
  // All twenty are judged afresh. Had the refusals during the lock-out counted as misses, the last
  // of these would already be RateLimited.
  fail_unlocked(20);
  EXPECT_EQ(present("").error().code, RateLimited);
}

TEST_F(Authentication, TheEndpointCheckIsNoMissAndPassesTheLockOutOnce) {
  const auto bearing = [&](const HttpHeader& field) {
    return auth.authenticate_request({{field.name, field.value}}).error().code;
  };
  // Kept in an optional so that the test can end the pass before its scope does.
  std::optional<EndpointCheckPass> used(auth.open_endpoint_check());
  const HttpHeader seen = used->field();
  // A pass that begins with '-' or '_' keeps it beside the mark, since it is no letter or digit.
  EXPECT_FALSE(shows_run_of(mask_held_secrets(seen.value), seen.value.view()));
  fail_unlocked(19);
  EXPECT_EQ(bearing(seen), Unauthorized);
  // This miss is the twentieth only because the pass before it was not counted; otherwise it would
  // meet the lock-out.
  fail_unlocked(1);
  ASSERT_EQ(present("").error().code, RateLimited);

  const EndpointCheckPass open = auth.open_endpoint_check();
  std::optional<EndpointCheckPass> ended(auth.open_endpoint_check());
  const HttpHeader ended_field = ended->field();
  ended.reset();
  // Used, over, or guessed at, a pass is worth no more than a stranger's token.
  std::string near(open.field().value);
  // Changes the last character whatever it was, so the guess differs from the open pass in exactly
  // one place.
  near.back() = near.back() == 'A' ? 'B' : 'A';
  for (const HttpHeader& stale : {seen, ended_field, HttpHeader{seen.name, near}}) {
    EXPECT_EQ(bearing(stale), RateLimited) << stale.value.view();
  }
  // Even a good pass ends in an error, so the code tells them apart: Unauthorized means it got
  // past the lock-out, RateLimited that it did not.
  EXPECT_EQ(bearing(open.field()), Unauthorized);
  EXPECT_EQ(bearing(open.field()), RateLimited);

  // Using a pass does not release its text; that happens when the pass object is destroyed.
  used.reset();
  EXPECT_EQ(mask_held_secrets(seen.value), seen.value);
}

TEST_F(Authentication, KnowsTheSiteAndTheEndpointCheckFromStrangersInALockOutToo) {
  const auto known = [&](const HttpHeader& field) {
    return auth.authenticate({{field.name, field.value}}).known;
  };
  const EndpointCheckPass pass = auth.open_endpoint_check();
  fail_unlocked(20);
  EXPECT_TRUE(known({"Authorization", "Bearer " + token}));
  EXPECT_TRUE(known(pass.field()));
  const std::string other = "bac_gt_" + std::string(43, 'b');
  // The pass was used up by the check above, so here it is a stranger like the others.
  for (const HttpHeader& stranger : {pass.field(), HttpHeader{"Authorization", "Bearer " + other},
                                     HttpHeader{"Authorization", ""}}) {
    EXPECT_FALSE(known(stranger)) << stranger.value.view();
  }
}

TEST(RateWindow, SlidesAndDoesNotCountRefusals) {
  RateLimiter window(2, 60s);
  const Instant start = now();
  EXPECT_TRUE(window.admit(start) && window.admit(start + 10s));
  // The admission at 0 s leaves the window at 60 s, hence 40 s to wait. The refusal takes no
  // place, so 60 s is admitted, and the next wait is for the admission at 10 s to leave at 70 s.
  EXPECT_EQ(window.admit(start + 20s).error(), 40s);
  EXPECT_TRUE(window.admit(start + 60s));
  EXPECT_EQ(window.admit(start + 60s).error(), 10s);
}

}  // namespace
}  // namespace brisal_connector_core

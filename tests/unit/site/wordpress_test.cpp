#include "site/wordpress.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <random>

#include "base/event_loop.hpp"
#include "support/scripted_server.hpp"

namespace brisal_connector_core {
namespace {

using testing::ElementsAre;

const std::string token = "bac_ct_" + std::string(43, 'K');
const std::string rest_index = R"({"namespaces":["wp/v2","brisal-ai-connector/v1"]})";

template <class Outcome>
std::string code_of(const Outcome& outcome) {
  return outcome ? "accepted" : outcome.error().code;
}

class WordPress : public testing::Test {
 protected:
  /// A sound pair reply, with the members of `changes` in place of its own.
  std::string pair_reply(std::string_view changes = "{}") const {
    JsonObject reply{{"connector_token", token},
                     {"heartbeat_url", site.origin() + "/heartbeat"},
                     {"rotate_url", site.origin() + "/rotate"},
                     {"unpair_url", site.origin() + "/unpair"},
                     {"e2e", true},
                     {"provisioning", JsonObject{{"mode", "none"}}}};
    const Json changed = parse_json(changes).value();
    for (const auto& [key, value] : changed.as_object()) reply[key] = value;
    return write_json(reply);
  }

  PairingResult<ClaimedSite> claim() {
    const auto request = parse_pairing_request(site.origin() + "/blog", "ABC7K92P", true);
    return loop.run(claim_site(*request, offer, policy));
  }

  PairingResult<ClaimedSite> claim_against(std::string reply, std::uint16_t status = 200) {
    site.reply(200, rest_index);
    site.reply(status, std::move(reply));
    return claim();
  }

  SiteAccess paired() { return {claim_against(pair_reply()).value().site, "c1", token, true}; }

  void redirect(std::string location) { site.reply({307, {{"Location", location}}}); }

  std::vector<std::string> paths() const {
    std::vector<std::string> all;
    for (const auto& request : site.requests()) all.push_back(request.path);
    return all;
  }

  EventLoop loop;
  ScriptedServer site;
  ScriptedServer stranger;
  PairingOffer offer{.connector_id = "c1"};
  PolicyContext policy{{"https://service.test"}, {"zone.test"}, true};
};

TEST_F(WordPress, FindsTheApiWithoutPrettyPermalinksAndAcrossItsOwnRedirects) {
  site.reply(200, "<html>the home page");
  for (int hop = 0; hop < 5; ++hop) redirect("moved");
  const auto claimed = claim_against(pair_reply());
  EXPECT_EQ(claimed.value().site.rest_base, site.origin() + "/blog/?rest_route=/");
  EXPECT_EQ(paths().front(), "/blog/wp-json/");
  EXPECT_EQ(paths().at(6), "/blog/moved");
}

TEST_F(WordPress, KeepsTheCodeWhenDiscoveryFails) {
  redirect(stranger.origin());
  EXPECT_EQ(code_of(claim()), "foreign_redirect");
  for (int hop = 0; hop < 6; ++hop) redirect("again");
  EXPECT_EQ(code_of(claim()), "foreign_redirect");
  EXPECT_EQ(code_of(claim()), "connector_api_missing");
  site.reply(200, R"({"namespaces":["wp/v2"]})");
  EXPECT_EQ(code_of(claim()), "connector_api_missing");

  site.reply(200, R"({"home":"https://www.example.com/b",)" + rest_index.substr(1));
  const PairingError mismatch = claim().error();
  EXPECT_EQ(mismatch.code, "site_address_mismatch");
  EXPECT_EQ(mismatch.hint, "https://www.example.com/b/");
  EXPECT_THAT(mismatch.message, testing::HasSubstr("https://www.example.com/b/"));
  const std::string longest = "https://www.example.com/" + std::string(2023, 'b') + "/";
  site.reply(200, R"({"home":")" + longest + "\"," + rest_index.substr(1));
  EXPECT_EQ(claim().error().hint, longest);

  EXPECT_THAT(site.requests(), testing::Each(testing::Field(&RequestHead::method, "GET")));
  EXPECT_TRUE(stranger.requests().empty());
}

TEST_F(WordPress, GoesOnWhenTheHomeAddressWouldItselfBeRefused) {
  site.reply(200, R"({"home":"http://www.example.com",)" + rest_index.substr(1));
  site.reply(200, pair_reply());
  EXPECT_EQ(code_of(claim()), "accepted");
  // Too long to be named to the user.
  const std::string too_long = "https://www.example.com/" + std::string(2024, 'b') + "/";
  site.reply(200, R"({"home":")" + too_long + "\"," + rest_index.substr(1));
  site.reply(200, pair_reply());
  EXPECT_EQ(code_of(claim()), "accepted");
}

TEST_F(WordPress, StoresWhatThePolicyAndItsBoundsLeaveOfTheReply) {
  const ClaimedSite claimed = claim_against(pair_reply(R"({
      "site": {"name": ")" + std::string(119, 'x') + R"(äö"}, "heartbeat": [1, 0],
      "provisioning": {"mode": "cloudflare", "service_url": "https://service.test",
                       "ticket": "Zq7mW3xLp9RtB2vK",
                       "endpoint_zone_suffixes": ["evil.test", "eu.zone.test"]}})"))
                                  .value();
  EXPECT_EQ(claimed.site.host_key, "127.0.0.1:" + std::to_string(site.port()));
  EXPECT_EQ(claimed.site.site_name, std::string(119, 'x') + "ä");
  EXPECT_EQ(claimed.site.heartbeat_interval_secs, 15u);
  EXPECT_EQ(claimed.site.offline_after_secs, 30u);
  EXPECT_THAT(claimed.site.endpoint_zone_suffixes, ElementsAre("eu.zone.test"));
  EXPECT_EQ(claimed.provisioning.value().ticket.view(), "Zq7mW3xLp9RtB2vK");
  EXPECT_EQ((HeartbeatTiming{9999, 9999}.clamped()), (HeartbeatTiming{900, 3600}));

  // The second looks like a secret only once its closing quote follows it in the file, the third
  // only before it is cut short, the fourth and fifth only without the character that splits the
  // token, the next three only with the one that parts the token from the word before, the next
  // only without the escape sequence in front of it. The last two show the code that the site
  // was sent.
  for (const std::string& name :
       {std::string("Bearer of-good-news"), std::string("Authorization:"),
        std::string(110, 'x') + " Bearer abcdefghij", std::string(R"(bac_gt_ab\u0001cdefgh)"),
        std::string(R"(bac_gt_ab\u202Ecdefgh)"), std::string(R"(Blog\neyJhbGciOiJIUzI1NiJ9)"),
        std::string(R"(Blog\u0001eyJhbGciOiJIUzI1NiJ9)"),
        std::string(R"(Blog\teyJhbGciOiJIUzI1NiJ9)"),
        std::string(R"(Blog\u001b[1meyJhbGciOiJIUzI1NiJ9)"), std::string("Blog abc7-k92p"),
        std::string(R"(Blog ABC7\tK92P)")}) {
    EXPECT_EQ(claim_against(pair_reply(R"({"site":{"name":")" + name + "\"}}"))->site.site_name, "")
        << name;
  }
  // Kept without what would garble it on the screen where the user confirms the site.
  const std::pair<std::string, std::string> kept[] = {
      {"heyJudeAssistant", "heyJudeAssistant"},
      {"Bäckerei Müller 🍞 – Brot/Kuchen", "Bäckerei Müller 🍞 – Brot/Kuchen"},
      {R"(Line1\r\nLine2\u001b[31mRED\u007f\u0085\u202eevil)", "Line1 Line2RED evil"},
      // White space or a separator between two words leaves one blank; any other control character
      // and an escape sequence go.
      {R"(Bäckerei\tMüller)", "Bäckerei Müller"},
      {R"(\tBäckerei \r\nMüller\nBerlin\u0001er\n)", "Bäckerei Müller Berliner"},
      // Another code than the one that the site was sent.
      {"Filiale ABC7K92Q", "Filiale ABC7K92Q"},
  };
  for (const auto& [name, stored] : kept) {
    EXPECT_EQ(claim_against(pair_reply(R"({"site":{"name":")" + name + "\"}}"))->site.site_name,
              stored);
  }
}

TEST_F(WordPress, RefusesAnUnsoundPairReplyAndWithdrawsWhereItCan) {
  const auto cloud = [](const std::string& service, const std::string& zone) {
    return R"({"provisioning":["cloudflare",")" + service + R"(","Zq7mW3xLp9RtB2vK",[")" + zone +
           "\"]]}";
  };
  const struct {
    std::string changes;
    std::string_view code;
    bool withdraws = true;
  } cases[] = {
      {R"({"heartbeat_url":")" + stranger.origin() + "\"}", "invalid_pair_response"},
      {R"({"rotate_url":")" + site.origin() + "/#\"}", "invalid_pair_response"},
      {R"({"rotate_url":"/rotate"})", "invalid_pair_response"},
      // Looks like a secret only once the closing quote follows it in the configuration.
      {R"({"rotate_url":")" + site.origin() + "/rotate?Authorization=\"}", "invalid_pair_response"},
      // Looks like a secret only as it stands, since the file writes the tab as an escape.
      {R"({"rotate_url":")" + site.origin() + R"(/rotate\teyJhbGciOiJIUzI1NiJ9"})",
       "invalid_pair_response"},
      {R"({"unpair_url":")" + stranger.origin() + "\"}", "invalid_pair_response", false},
      {R"({"connector_token":")" + token.substr(0, 48) + R"(\r\n"})", "invalid_pair_response",
       false},
      {R"({"heartbeat":{"interval":-1}})", "invalid_pair_response"},
      {R"({"provisioning":{"mode":"cloudflare"}})", "invalid_pair_response"},
      {R"({"provisioning":{"mode":"custom"}})", "invalid_pair_response"},
      {R"({"provisioning":{"mode":"other"}})", "invalid_pair_response"},
      {cloud("https://evil.test", "zone.test"), "provisioning_not_configured"},
      {cloud("https://service.test", "ozone.test"), "endpoint_zone_not_allowed"},
  };
  for (const auto& [changes, code, withdraws] : cases) {
    EXPECT_EQ(code_of(claim_against(pair_reply(changes))), code) << changes;
    EXPECT_EQ(paths().back() == "/unpair", withdraws) << changes;
  }
  EXPECT_EQ(code_of(claim_against("<html>")), "invalid_response");
  offer.custom_endpoint = Url::parse("https://ai.example.com");
  EXPECT_EQ(code_of(claim_against(pair_reply())), "custom_domain_not_allowed");
  EXPECT_TRUE(stranger.requests().empty());
}

/// A zone as a site may write it, and as the connector keeps it: empty for one that is dropped.
struct OfferedZone {
  std::string sent;
  std::string kept;
};

/// Of that many bytes, in labels of at most 63, under "zone.test".
std::string zone_of_bytes(std::size_t bytes) {
  std::string name = "zone.test";
  while (name.size() < bytes) {
    name = std::string(std::min<std::size_t>(63, bytes - name.size() - 1), 'a') + "." + name;
  }
  return name;
}

/// Host names inside the allowed "zone.test", kept in lower case and without leading dots.
std::vector<OfferedZone> good_zones() {
  const std::string longest_label = std::string(63, 'a') + ".zone.test";
  // 253 bytes are the most that a host name may have.
  const std::string widest = zone_of_bytes(253);
  return {{"zone.test", "zone.test"},
          {".EU.Zone.TEST", "eu.zone.test"},
          {"x-1.eu.zone.test", "x-1.eu.zone.test"},
          {longest_label, longest_label},
          {widest, widest}};
}

/// Names that are no host names, inside the allowed domain or outside it, and host names outside.
std::vector<OfferedZone> dropped_zones() {
  std::vector<OfferedZone> zones;
  for (const std::string domain : {"zone.test", "evil.test"}) {
    for (const std::string& odd :
         {"*." + domain, "_tunnel." + domain, "bücher." + domain, domain + ".", "a.." + domain,
          "x_&!*~$y." + domain, "-a." + domain, std::string(64, 'a') + "." + domain,
          "e\r\nu." + domain, "e u." + domain, "e/u." + domain, "e#u." + domain, "e@u." + domain,
          "e\x7fu." + domain, "e\u202eu." + domain,
          // Reads as a token as it is sent, and would be kept in lower case; shows eight letters
          // of the connector token that the same reply hands over.
          "eyJhbGciOiJIUzI1." + domain, "x" + std::string(8, 'k') + "." + domain}) {
      zones.push_back({odd, ""});
    }
  }
  for (const std::string& odd : {std::string(), std::string("."), std::string("zone"),
                                 zone_of_bytes(254), std::string("zone.test.evil.test"),
                                 std::string("notzone.test"), std::string("evil.test")}) {
    zones.push_back({odd, ""});
  }
  return zones;
}

// A zone that is no host name is dropped like one outside the allowed domains, and the others
// pair; with none left the pairing fails for that. Lists are drawn from both kinds, in any order.
TEST_F(WordPress, KeepsTheZonesThatAreHostNamesInsideTheAllowedDomains) {
  const auto offering = [&](const std::vector<OfferedZone>& zones) {
    JsonArray sent;
    for (const OfferedZone& zone : zones) sent.emplace_back(zone.sent);
    const JsonObject grant{{"mode", "cloudflare"},
                           {"service_url", "https://service.test"},
                           {"ticket", "Zq7mW3xLp9RtB2vK"},
                           {"endpoint_zone_suffixes", std::move(sent)}};
    return claim_against(pair_reply(write_json(JsonObject{{"provisioning", grant}})));
  };
  const auto expect_kept = [&](const std::vector<OfferedZone>& zones) {
    std::vector<std::string> kept;
    for (const OfferedZone& zone : zones) {
      if (!zone.kept.empty()) kept.push_back(zone.kept);
    }
    const auto claimed = offering(zones);
    if (kept.empty()) {
      EXPECT_EQ(code_of(claimed), "endpoint_zone_not_allowed");
    } else if (!claimed) {
      ADD_FAILURE() << "refused with " << claimed.error().code;
    } else {
      EXPECT_EQ(claimed->site.endpoint_zone_suffixes, kept);
    }
  };
  const std::vector<OfferedZone> good = good_zones();
  const std::vector<OfferedZone> dropped = dropped_zones();
  for (const OfferedZone& zone : dropped) {
    SCOPED_TRACE(zone.sent);
    expect_kept({zone});
    expect_kept({zone, good.front()});
  }
  expect_kept(good);

  std::mt19937_64 random(7);
  const auto pick = [&](const std::vector<OfferedZone>& from) {
    return from.at(std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random));
  };
  for (int list = 0; list < 200; ++list) {
    std::vector<OfferedZone> zones(std::uniform_int_distribution<std::size_t>(1, 4)(random));
    for (OfferedZone& zone : zones) zone = pick(random() % 2 == 0 ? good : dropped);
    std::string shown;
    for (const OfferedZone& zone : zones) shown += " [" + zone.sent + "]";
    SCOPED_TRACE(shown);
    expect_kept(zones);
  }
}

TEST_F(WordPress, ReadsRefusalsAndKnowsWhichOfThemEndThePairing) {
  const SiteAccess access = paired();
  const struct {
    std::uint16_t status;
    std::string body;
    std::string_view code;
    bool revokes = false;
  } cases[] = {
      {401, R"({"error":{"code":"connector_revoked"}})", "connector_revoked", true},
      {404, R"({"code":"connector_unknown","data":{"status":404}})", "connector_unknown", true},
      {401, R"({"error":{"code":"unauthorized"}})", "unauthorized"},
      {404, R"({"code":"rest_no_route"})", "connector_api_missing"},
      {404, "<html>", "connector_api_missing"},
      {410, R"({"error":{"message":"no code"}})", "invalid_response"},
      {302, R"({"error":{"code":"connector_revoked"}})", "foreign_redirect"},
      {200, R"({"rotate":true})", "invalid_response"},
      {200, R"({"gateway_token_sha256":""})" + std::string(262'144, ' '), "invalid_response"},
  };
  for (const auto& [status, body, code, revokes] : cases) {
    site.reply(status, body);
    const SiteError error = loop.run(send_heartbeat(access, {})).error();
    EXPECT_EQ(error.code, code) << body.substr(0, 60);
    EXPECT_EQ(is_revocation(error), revokes) << code;
  }
}

TEST_F(WordPress, CleansWhatTheSiteSaysBeforeItIsShown) {
  const SiteError error(ErrorBody{"a\n" + std::string(99, 'b'), "No\x1b[1m use: " + token, 30});
  EXPECT_EQ(error.code, "a" + std::string(63, 'b'));
  EXPECT_EQ(error.message, "No use: [REDACTED]");
  EXPECT_EQ(error.retry_after, 30u);
  // Redacted before the cut, and again where a dropped control character joins a token.
  const SiteError cut(
      ErrorBody{std::string(50, 'c') + " Bearer abcdefghij", "Bearer\x1b abcdefghij"});
  EXPECT_EQ(cut.code, std::string(50, 'c') + " [REDACTED]");
  EXPECT_EQ(cut.message, "[REDACTED]");
  EXPECT_EQ(SiteError(ErrorBody{"busy"}).message, "Die Website hat die Anfrage abgelehnt (busy).");
  EXPECT_EQ(claim_against(R"({"code":"provisioning_unavailable"})", 503).error().message,
            PairingError(PairingFailure::ProvisioningUnavailable).message);
  // Nor does it show the code that it was sent, in either form and in any case; another stays.
  const auto echoed =
      claim_against(R"({"code":"abc7k92p","message":"ABC7-\u0001K92P, ABC7K92Q"})", 403);
  EXPECT_EQ(echoed.error().code, "[REDACTED]");
  EXPECT_EQ(echoed.error().message, "[REDACTED], ABC7K92Q");
}

TEST_F(WordPress, SendsTheTokenNowhereButToTheConfirmedOrigin) {
  SiteAccess access = paired();
  redirect(stranger.origin());
  EXPECT_EQ(code_of(loop.run(send_unpair(access))), "foreign_redirect");
  EXPECT_EQ(site.requests().back().headers.find("Authorization"), "Bearer " + token);

  access.site.unpair_url = stranger.origin();
  EXPECT_EQ(code_of(loop.run(send_unpair(access))), "invalid_site_url");
  access.dev_mode = false;
  EXPECT_EQ(code_of(loop.run(send_heartbeat(access, {}))), "insecure_site_url");
  EXPECT_TRUE(stranger.requests().empty());
}

TEST_F(WordPress, AcceptsAHeartbeatWhoseTimeCannotBeRead) {
  const SiteAccess access = paired();
  for (const std::string time : {R"("yesterday")", "1798300800", "null"}) {
    site.reply(200, R"({"gateway_token_sha256":"d","heartbeat":null,"server_time":)" + time + "}");
    EXPECT_EQ(loop.run(send_heartbeat(access, {})).value().site_time(), std::nullopt);
  }
}

TEST_F(WordPress, RotatesTheKeyOnlyWhereThereIsOne) {
  SiteAccess access = paired();
  site.reply(200, R"({"connector_token":")" + token + "\"}");
  EXPECT_EQ(loop.run(request_rotation(access, "g", "k"))->view(), token);
  EXPECT_EQ(site.requests().back().body,
            R"({"connector_id":"c1","gateway_token":"g","e2e_key":"k"})");

  access.site.e2e = false;
  site.reply(200, R"({"connector_token":"short"})");
  EXPECT_EQ(code_of(loop.run(request_rotation(access, "g", "k"))), "invalid_response");
  EXPECT_EQ(site.requests().back().body, R"({"connector_id":"c1","gateway_token":"g"})");
}

}  // namespace
}  // namespace brisal_connector_core

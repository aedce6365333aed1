/*
 * Checks the client that registers a connector with the provisioning service and manages its
 * tunnel. The first tests cover its parts: request signatures against a fixture, and the rule for
 * the endpoint URLs that a service may assign. The fixture class then runs the client against a
 * scripted server, where replies are queued first and are used up in order by the calls that
 * follow. Results show how answers are judged, and recorded requests show what was sent.
 */
#include "endpoint/provisioning.hpp"

#include <gmock/gmock.h>

#include "base/encoding.hpp"
#include "base/event_loop.hpp"
#include "support/fixtures.hpp"
#include "support/scripted_server.hpp"

namespace brisal_connector_core {
namespace {

using enum ProvisioningError::Kind;

// It has 26 characters from a to z and 2 to 7. The refusals below depend on that length and
// alphabet.
const std::string label = "abcdefghijklmnopqrstuvw234";
// The second zone is written untidily on purpose: it must match as "zone.test".
const std::vector<std::string> zones{"other.test", "..Zone.Test"};

// The structured binding in the signature test takes these members by position, so their order
// here must match the names there.
struct SignedVector {
  std::string method, path, body, nonce, header;
  std::int64_t ts = 0;
};
// The JSON decoder finds the members through this description, so a new field must be added here
// as well.
BOOST_DESCRIBE_STRUCT(SignedVector, (), (method, path, body, nonce, header, ts))

struct SignedVectors {
  std::string connector_id, identity_seed, public_key;
  std::vector<SignedVector> requests;
};
BOOST_DESCRIBE_STRUCT(SignedVectors, (), (connector_id, identity_seed, public_key, requests))

TEST(SignedRequest, ReproducesSignaturesMadeElsewhere) {
  const auto vectors = decode_json<SignedVectors>(read_fixture("signed-requests.json")).value();
  ConnectorIdentity identity{vectors.connector_id};
  ASSERT_TRUE(from_base64(vectors.identity_seed, identity.key));
  EXPECT_EQ(to_base64(ed25519_public_key(identity.key)), vectors.public_key);

  // Without the count, a fixture with no requests would pass, since the loop would check nothing.
  ASSERT_EQ(vectors.requests.size(), 2u);
  for (const auto& [method, path, body, nonce, header, ts] : vectors.requests) {
    EXPECT_EQ(sign_provisioning_request(identity, {method, path, ts, nonce, body}), header);
    // The method is brought to one case before it is signed, so a lower-case one gives the same
    // header.
    EXPECT_EQ(sign_provisioning_request(identity, {ascii_lower(method), path, ts, nonce, body}),
              header);
  }
}

TEST(EndpointUrl, IsOneBase32LabelRightBelowAZone) {
  const std::string host = label + ".zone.test";
  for (const std::string& text :
       {"https://" + host, "https://" + host + ":443/", "https://" + ascii_upper(host)}) {
    // The default port, the bare slash and upper case vanish in parsing, so the three spellings
    // give one URL.
    EXPECT_EQ(check_endpoint_url(text, zones), Url::parse("https://" + host)) << text;
  }
  // Each text departs from the accepted form in one way. An extra "a" makes the label 27
  // characters and a dropped one 25, while "8" and "_" keep the length at 26 but lie outside the
  // alphabet.
  for (const std::string& text :
       {"http://" + host, "https://" + host + ":8443", "https://me@" + host,
        "https://" + host + "/path", "https://" + host + "/?", "https://" + host + "/#",
        "https://a" + host, "https://" + host.substr(1), "https://8" + host.substr(1),
        "https://_" + host.substr(1), "https://" + label + ".deep.zone.test",
        "https://" + label + ".ozone.test", "https://" + host + ".evil.test", host}) {
    EXPECT_EQ(check_endpoint_url(text, zones), std::nullopt) << text;
  }
  // With no zones nothing is allowed. An empty list does not mean that there is no restriction.
  EXPECT_EQ(check_endpoint_url("https://" + host, {}), std::nullopt);
}

TEST(EndpointUrl, IsAHostNameAsAWhole) {
  const std::string longest(63, 'a');
  // Three labels of 63, a filler and ".zone.test" with their dots. A filler of 24 makes 226 bytes,
  // and the label with its dot adds 27 to reach 253. A filler of 25 goes one over.
  const auto zone_with = [&](std::size_t filler) {
    return longest + "." + longest + "." + longest + "." + std::string(filler, 'b') + ".zone.test";
  };
  // The host has 253 bytes, the most that a host name may have.
  const std::string widest = label + "." + zone_with(24);
  ASSERT_EQ(widest.size(), 253u);
  EXPECT_EQ(check_endpoint_url("https://" + widest, {zone_with(24)}),
            Url::parse("https://" + widest));

  // The host does lie right below the given zone here, so these are refused only because the whole
  // is no valid host name. A match with the zone is not enough.
  for (const std::string& zone :
       {zone_with(25), std::string("x_&!*~$y.zone.test"), std::string("a..zone.test"),
        std::string(64, 'a') + ".zone.test"}) {
    EXPECT_EQ(check_endpoint_url("https://" + label + "." + zone, {zone}), std::nullopt) << zone;
  }
}

class Provisioning : public testing::Test {
 protected:
  // Builds the service's answer to a provisioning request. Its defaults describe a good grant, so
  // a caller can spoil one field at a time.
  static std::string grant(std::string_view id, std::string_view provider, std::string_view token,
                           std::string_view host, std::string_view tunnel_id = "") {
    return write_json(
        {{"connector_id", id},
         {"tunnel", {{"provider", provider}, {"tunnel_id", tunnel_id}, {"token", token}}},
         {"endpoint_url", "https://" + std::string(host)}});
  }

  auto provision() { return loop.run(client.provision_connector("ticket-1", 47811, zones)); }

  EventLoop loop;
  ScriptedServer service;
  ConnectorIdentity identity{"c1", random_bytes<KeyBytes>()};
  // The path and query of the base URL must not show up in any request. The identity is declared
  // first because the client is built from it.
  ProvisioningClient client{identity, *Url::parse(service.origin() + "/base/?x")};
};

TEST_F(Provisioning, SendsEachOperationToItsRoute) {
  // The order of these replies must follow the order of the calls below. They also show how little
  // some calls ask of an answer: an empty body will do for a new origin port, and a rotation takes
  // a provider and an empty token that a first grant may not have.
  service.reply(201, grant("c1", "cloudflare", "first", label + ".zone.test"));
  service.reply(200, "");
  service.reply(200, R"({"tunnel":{"provider":"any","token":""}})");
  service.reply(200, "[1]");
  service.reply(200, R"({"state":"up"})");
  service.reply(204, "");

  const auto provisioned = provision().value();
  EXPECT_EQ(provisioned.endpoint.text(), "https://" + label + ".zone.test/");
  EXPECT_EQ(provisioned.tunnel.token.view(), "first");
  EXPECT_TRUE(loop.run(client.update_origin(9)));
  EXPECT_EQ(loop.run(client.rotate_tunnel())->provider, "any");
  EXPECT_TRUE(loop.run(client.confirm_rotation()));
  EXPECT_EQ(loop.run(client.remote_status())->state, "up");
  EXPECT_TRUE(loop.run(client.delete_connector()));

  std::vector<std::string> sent;
  std::set<std::string_view> signatures;
  for (const auto& request : service.requests()) {
    sent.push_back(request.method + " " + request.path + " " + request.body);
    signatures.insert(request.headers.find("Brisal-Signature").value());
    EXPECT_FALSE(request.has_query);
    EXPECT_EQ(request.headers.find("Brisal-Connector-Protocol"), "1");
    EXPECT_EQ(request.headers.find("Content-Type"), "application/json");
    EXPECT_EQ(request.headers.find("User-Agent"), "BrisalAILocalConnector/0.1.7");
  }
  EXPECT_THAT(
      sent, testing::ElementsAre(
                R"(POST /v1/connectors/provision {"ticket":"ticket-1","connector_id":"c1",)"
                R"("public_key":")" +
                    to_base64(ed25519_public_key(identity.key)) + R"(","origin_port":47811})",
                R"(PATCH /v1/connectors/c1 {"origin_port":9})", "POST /v1/connectors/c1/rotate {}",
                "POST /v1/connectors/c1/rotate/confirm {}", "GET /v1/connectors/c1/status ",
                "DELETE /v1/connectors/c1 "));
  // Six requests must carry six different signatures, so none is reused from one operation to the
  // next.
  EXPECT_EQ(signatures.size(), sent.size());
}

TEST_F(Provisioning, RefusesAGrantThatIsNotForItsOwnTunnel) {
  const std::string host = label + ".zone.test";
  // Provider names are compared with their case. A token may have 4096 bytes and a tunnel id 64,
  // so 4097 and 65 are each one too many.
  for (const std::string& body :
       {grant("c2", "cloudflare", "t", host), grant("c1", "Cloudflare", "t", host),
        grant("c1", "cloudflare", "", host),
        grant("c1", "cloudflare", std::string(4097, 't'), host),
        grant("c1", "cloudflare", "t", label + ".evil.test"),
        // What the tunnel client's environment cannot carry, or the configuration cannot hold.
        grant("c1", "cloudflare", std::string("abc\0def", 7), host),
        grant("c1", "cloudflare", "t\x7f", host), grant("c1", "cloudflare", "t", host, "id\n"),
        grant("c1", "cloudflare", "t", host, "eyJhbGciOiJIUzI1NiJ9"),
        grant("c1", "cloudflare", "t", host, std::string(65, 'i')),
        // Only once it is quoted.
        grant("c1", "cloudflare", "t", host, "id Authorization:"), std::string("{}"),
        std::string()}) {
    service.reply(200, body);
    const auto refused = provision();
    // This must stop the test, since the next line reads an error that a success does not have.
    ASSERT_FALSE(refused) << body;
    EXPECT_EQ(refused.error().kind, InvalidAnswer) << body;
  }
  // Both limits are reached exactly and still pass.
  service.reply(200, grant("c1", "cloudflare", std::string(4096, 't'), host, std::string(64, 'i')));
  EXPECT_TRUE(provision());
  // The blank and the tilde are the first and last printable ASCII characters, so both ends of the
  // permitted range are accepted and kept untrimmed.
  service.reply(200, grant("c1", "cloudflare", " ~", host, " id=~"));
  EXPECT_EQ(provision().value().tunnel.tunnel_id, " id=~");
}

TEST_F(Provisioning, TellsTheKindsOfFailureApart) {
  std::string long_code;
  // Each of these letters takes two bytes, so the code has 64 characters but 128 bytes. The "x"
  // added below is cut off and the rest survives, which shows that the limit counts characters and
  // splits none.
  for (int i = 0; i < 64; ++i) long_code += "ä";
  // A valid JSON number padded with blanks to 262,144 bytes, the most that is read. With one more
  // blank even a 404 fails.
  const std::string largest = "0" + std::string(262'143, ' ');
  // A 404 counts as success for a deletion, since the connector is gone either way. A refusal
  // without a readable code gets one made from its status, as in "http_503". The code with a
  // bearer token has 68 characters and comes back redacted with 61.
  const struct {
    std::uint16_t status;
    std::string body;
    ProvisioningResult<> expected;
  } cases[] = {
      {409, R"({"error":{"code":"taken","message":"m","retry_after":5}})",
       fail(ProvisioningError{Rejected, "taken", 409})},
      {400, R"({"error":{"code":")" + long_code + R"(x"}})",
       fail(ProvisioningError{Rejected, long_code, 400})},
      {401, R"({"error":{"code":")" + std::string(50, 'c') + R"( Bearer abcdefghij"}})",
       fail(ProvisioningError{Rejected, std::string(50, 'c') + " [REDACTED]", 401})},
      {503, "<html>", fail(ProvisioningError{Rejected, "http_503", 503})},
      {410, "", fail(ProvisioningError{Rejected, "http_410", 410})},
      {404, "<html>", {}},
      {200, "OK", fail(ProvisioningError{InvalidAnswer})},
      {200, " ", fail(ProvisioningError{InvalidAnswer})},
      {200, largest, {}},
      {404, largest + " ", fail(ProvisioningError{InvalidAnswer})},
  };
  for (const auto& [status, body, expected] : cases) {
    service.reply(status, body);
    EXPECT_EQ(loop.run(client.delete_connector()), expected) << status << body.substr(0, 40);
  }

  // The temporary server ends with this statement, so its address is well formed but nobody
  // listens there any more.
  const auto gone = Url::parse(ScriptedServer().origin());
  EXPECT_EQ(loop.run(ProvisioningClient(identity, *gone).update_origin(1)).error().kind,
            Unreachable);
}

TEST_F(Provisioning, TheTicketFollowsARedirectOnlyWithinTheService) {
  // A 307 makes the client repeat the same method and body, so the ticket travels along. That is
  // fine at the same origin.
  service.reply({307, {{"Location", "/moved"}}});
  service.reply(200, grant("c1", "cloudflare", "token", label + ".zone.test"));
  EXPECT_TRUE(provision());

  ScriptedServer stranger;
  // The same redirect to another origin would hand the ticket to a stranger. The call must fail,
  // and the other server must not even see a request.
  service.reply({307, {{"Location", stranger.origin() + "/"}}});
  EXPECT_FALSE(provision());
  EXPECT_TRUE(stranger.requests().empty());
}

}  // namespace
}  // namespace brisal_connector_core

// A runtime whose clock, secret store, configuration file and site are in the test's hands.
#pragma once

#include <gmock/gmock.h>

#include "base/event_loop.hpp"
#include "config/config_file.hpp"
#include "runtime/runtime.hpp"
#include "support/eventually.hpp"
#include "support/manual_clock.hpp"
#include "support/memory_secret_store.hpp"
#include "support/scripted_server.hpp"
#include "support/temp_folder.hpp"

namespace brisal_connector_core {

using enum MemorySecretStore::Operation;

inline std::string new_connector_token() { return "bac_ct_" + to_base64(random_bytes<KeyBytes>()); }

class RuntimeTest : public testing::Test {
 protected:
  /// Stores what a pairing with `site` would, under this key, and gives the site's gateway token.
  SecretText add_site(const std::string& host_key, SiteState state = SiteState::Active) {
    config.sites.push_back({.site_url = site.origin() + '/',
                            .host_key = host_key,
                            .heartbeat_url = site.origin() + "/heartbeat",
                            .rotate_url = site.origin() + "/rotate",
                            .unpair_url = site.origin() + "/unpair",
                            .heartbeat_interval_secs = 60,
                            .offline_after_secs = 180,
                            .provisioning_mode = std::string(provisioning_mode_none),
                            .state = state});
    SecretText token = new_gateway_token();
    const GatewayAuthRecord record{.current = sha256_hex(token)};
    EXPECT_TRUE(secrets->set(SecretKey::site_gateway_auth(host_key), encode_secret_json(record)));
    EXPECT_TRUE(secrets->set(SecretKey::site_connector_token(host_key), new_connector_token()));
    return token;
  }

  /// Puts the runtime together from `config`, and starts none of its background tasks.
  void assemble() {
    ASSERT_TRUE(save_config(options.config_path, config));
    runtime = std::make_unique<ConnectorRuntime>(
        File::open(home / "lock", File::Mode::Update).value(), options, config,
        load_device_keys(*secrets, {}, false).value());
    ASSERT_TRUE(loop.run(runtime->credentials.reload_gateway_auth()));
  }

  /// Saves `config`, and starts the runtime as the program does, background tasks and all.
  Result<void, StartError> start() {
    EXPECT_TRUE(save_config(options.config_path, config));
    // A runtime keeps its home until it is gone.
    runtime.reset();
    auto started = loop.run(start_connector(options));
    if (!started) return fail(started);
    runtime = std::move(*started);
    return {};
  }

  [[nodiscard]] bool gets_in(std::string_view token) const {
    HttpHeaders headers;
    headers.set("Authorization", "Bearer " + std::string(token));
    return runtime->gateway.auth.authenticate_request(headers).has_value();
  }

  void accept_heartbeat(std::string_view token_in_use, JsonObject reply = {}) {
    reply["gateway_token_sha256"] = sha256_hex(token_in_use);
    site.reply(200, write_json(reply));
  }

  void make_saves_fail() const { put_folder(options.config_path); }
  void let_saves_succeed() const { std::filesystem::remove(options.config_path); }
  [[nodiscard]] Config saved_config() const { return load_config(options.config_path).value(); }

  [[nodiscard]] bool run_until(const std::function<bool()>& condition) {
    return loop.run(comes_true(condition));
  }

  EventLoop loop;
  TempFolder home;
  ManualClock clock;
  ScriptedServer site;
  std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
  ConnectorOptions options{.config_path = home / "config.json",
                           .data_folder = home.path(),
                           .secrets = secrets,
                           .dev_mode = DevMode::AsConfigured,
                           .clock = &clock};
  /// Nothing listens at the address that it gives for Ollama.
  Config config{.device_name = "PC", .ollama_url = "http://127.0.0.1:9", .dev_mode = true};
  std::unique_ptr<ConnectorRuntime> runtime;
  TaskGroup background;
};

}  // namespace brisal_connector_core

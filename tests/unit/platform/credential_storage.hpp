// Credential storage that a test may fill, reached through a new process for every operation.
#pragma once

#include <gtest/gtest.h>

#include <list>

#include "base/encoding.hpp"
#include "probe.hpp"
#include "support/temp_folder.hpp"

namespace brisal_connector_core {

class Credentials : public testing::Test {
 protected:
  /// Each system has its own: Linux starts a session bus and a keyring.
  void SetUp() override;
  void TearDown() override { remove(entry); }

  std::string read(const std::string& name) { return ask({"read", service, name}); }
  std::string remove(const std::string& name) { return ask({"delete", service, name}); }
  std::string write(const std::string& name, const std::string& value) {
    return ask({"write", service, name, value});
  }
  /// The entries of a service, one a line.
  std::string list(const std::string& of) { return ask({"list", of}); }

  const std::string service = "test." + new_uuid();
  const std::string entry = "site:example.com:8443:connector_token";
  Environment environment;
  TempFolder folder;
  std::list<ChildProcess> services;

  std::string ask(std::vector<std::string> arguments) {
    return ask_probe(std::move(arguments), environment);
  }
};

}  // namespace brisal_connector_core

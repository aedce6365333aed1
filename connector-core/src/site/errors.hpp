// Why a call to the site or a pairing failed: a stable code, and a German sentence for the user.
#pragma once

#include <boost/describe/enum.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "base/url.hpp"
#include "endpoint/remote_api.hpp"
#include "redaction/redact.hpp"

namespace brisal_connector_core {

BOOST_DEFINE_ENUM_CLASS(SiteFailure, InvalidSiteUrl, InsecureSiteUrl, ForeignRedirect,
                        ConnectorApiMissing, Network, Timeout, InvalidResponse,
                        LocalCredentialsMissing, SecretStore)

struct SiteError {
  SiteError(SiteFailure failure);
  /// What the site itself answered, cleaned so that it can be shown and logged.
  explicit SiteError(const ErrorBody& reported);

  std::string code;
  std::string message;
  /// In seconds.
  std::optional<std::uint64_t> retry_after;
};

template <class T = void>
using SiteResult = Result<T, SiteError>;

BOOST_DEFINE_ENUM_CLASS(PairingFailure, InvalidCode, InvalidLink, NotConfirmed, InvalidPairResponse,
                        ProvisioningUnavailable, ProvisioningNotConfigured, DevModeRequired,
                        ProvisioningFailed, EndpointZoneNotAllowed, CustomDomainNotAllowed,
                        CustomTunnelMissing, E2eRequired, SecretStore, ConfigContainsSecret,
                        AlreadyPaired, EndpointNotConfirmed)

struct PairingError {
  PairingError(PairingFailure failure);
  PairingError(SiteError error);
  PairingError(SiteFailure failure) : PairingError(SiteError(failure)) {}
  /// WordPress calls another address its home than the one that the user confirmed.
  [[nodiscard]] static PairingError site_address_mismatch(const Url& home);

  std::string code;
  std::string message;
  /// The address to use instead, after a mismatch.
  std::optional<std::string> hint;

 private:
  PairingError() = default;
};

template <class T = void>
using PairingResult = Result<T, PairingError>;

}  // namespace brisal_connector_core

#include "app/constants.h"

#include <utility>

#include "vorn/build_settings.h"

namespace vorn {
namespace {

Settings& current() {
  static Settings value = Settings::fromBuild();
  return value;
}

}  // namespace

Settings Settings::fromBuild() {
  return Settings{
      .apiBase = build::kApiBase,
      .vrcApiBase = build::kVrcApiBase,
      .cdnBase = build::kCdnBase,
      .siteBase = build::kSiteBase,
      .vrcTermsUrl = build::kVrcTermsUrl,
      .gumroadAuthorizeUrl = build::kGumroadAuthorizeUrl,
      .gumroadClientId = build::kGumroadClientId,
      .contactEmail = build::kContactEmail,
      .relayIdleLimit = std::chrono::seconds(build::kRelayIdleSeconds),
      .relayTotalLimit = std::chrono::seconds(build::kRelayTotalSeconds),
      .sdkDownloadTotalLimit = std::chrono::seconds(build::kSdkDownloadTotalSeconds),
      // The Unity-side SDK knows this port.
      .handoffPort = 9067,
  };
}

const Settings& settings() { return current(); }

void overrideSettingsForTests(Settings replacement) { current() = std::move(replacement); }

}  // namespace vorn

// The addresses and identifiers the app talks to. Fixed at build time (see
// cmake/Settings.cmake); tests point them at stand-in services instead.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vorn {

struct Settings {
  std::string apiBase;              // the uploader service
  std::string vrcApiBase;           // the VRChat API, path ending in "/api/1"
  std::string cdnBase;              // thumbnails
  std::string siteBase;             // the maker's web pages
  std::string vrcTermsUrl;          // VRChat's terms of service
  std::string gumroadAuthorizeUrl;  // Gumroad's authorization page
  std::string gumroadClientId;      // the uploader service's Gumroad client
  std::string contactEmail;         // sent in the VRChat user agent
  // How long a relay command's reply may stay silent: the service answers
  // only once it has copied a whole stored file to VRChat's storage, which
  // for a large bundle on a slow link takes minutes.
  std::chrono::milliseconds relayIdleLimit{0};
  // How long a relay command may take in all, and the SDK package's
  // download: both far beyond the two minutes of every other request.
  std::chrono::milliseconds relayTotalLimit{0};
  std::chrono::milliseconds sdkDownloadTotalLimit{0};
  // Where the key hand-off listens on 127.0.0.1 for the Unity-side SDK
  // (0: any free port, for tests).
  std::uint16_t handoffPort = 0;

  // The values of this build.
  static Settings fromBuild();
};

// The settings in force: the build's, unless a test replaced them.
const Settings& settings();

// Replaces the settings for the rest of the process (tests only: they point
// the app at stand-ins on ephemeral ports).
void overrideSettingsForTests(Settings replacement);

}  // namespace vorn

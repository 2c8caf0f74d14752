// Platform: where the app finds its platform services.
//
// One instance per process. Each service is created on first use with its
// real implementation; a test (or the runner, at start) puts another in its
// place with the matching setter before anything uses it. Replacing a
// service destroys the one before, so nothing may still be using it.
//
// It sits with the GTK services because it makes them (URL opener,
// clipboard, file chooser); the interfaces and the other real services are
// GTK-free, in engine/platform/.
#pragma once

#include <memory>

#include "engine/platform/app_version_source.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/deep_link_source.h"
#include "engine/platform/file_chooser.h"
#include "engine/platform/files.h"
#include "engine/platform/notifications.h"
#include "engine/platform/processes.h"
#include "engine/platform/sandbox.h"
#include "engine/platform/secret_store.h"
#include "engine/platform/url_opener.h"

namespace vorn::engine {

class Platform {
 public:
  static Platform& instance();

  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  SecretStore& secretStore();
  UrlOpener& urlOpener();
  Clipboard& clipboard();
  FileChooser& fileChooser();
  Processes& processes();
  Files& files();
  AppVersionSource& appVersion();
  DeepLinkSource& deepLinks();
  Notifications& notifications();
  Sandbox& sandbox();

  void setSecretStore(std::unique_ptr<SecretStore> service);
  void setUrlOpener(std::unique_ptr<UrlOpener> service);
  void setClipboard(std::unique_ptr<Clipboard> service);
  void setFileChooser(std::unique_ptr<FileChooser> service);
  void setProcesses(std::unique_ptr<Processes> service);
  void setFiles(std::unique_ptr<Files> service);
  void setAppVersion(std::unique_ptr<AppVersionSource> service);
  void setDeepLinks(std::unique_ptr<DeepLinkSource> service);
  void setNotifications(std::unique_ptr<Notifications> service);
  void setSandbox(std::unique_ptr<Sandbox> service);

  // Drops every service, so the next use creates the real ones again.
  // For tests, between cases.
  void reset();

 private:
  Platform() = default;

  std::unique_ptr<SecretStore> secretStore_;
  std::unique_ptr<UrlOpener> urlOpener_;
  std::unique_ptr<Clipboard> clipboard_;
  std::unique_ptr<FileChooser> fileChooser_;
  std::unique_ptr<Processes> processes_;
  std::unique_ptr<Files> files_;
  std::unique_ptr<AppVersionSource> appVersion_;
  std::unique_ptr<DeepLinkSource> deepLinks_;
  std::unique_ptr<Notifications> notifications_;
  std::unique_ptr<Sandbox> sandbox_;
};

}  // namespace vorn::engine

#include "engine/platform/gtk/platform.h"

#include <utility>

#include "engine/platform/application_notifications.h"
#include "engine/platform/build_version_source.h"
#include "engine/platform/flatpak_sandbox.h"
#include "engine/platform/gio_files.h"
#include "engine/platform/gio_processes.h"
#include "engine/platform/gtk/native_file_chooser.h"
#include "engine/platform/gtk/system_clipboard.h"
#include "engine/platform/gtk/system_url_opener.h"
#include "engine/platform/libsecret_store.h"

namespace vorn::engine {
namespace {

template <typename Real, typename Service>
Service& orCreate(std::unique_ptr<Service>& slot) {
  if (!slot) slot = std::make_unique<Real>();
  return *slot;
}

}  // namespace

Platform& Platform::instance() {
  static Platform platform;
  return platform;
}

SecretStore& Platform::secretStore() { return orCreate<LibsecretStore>(secretStore_); }
UrlOpener& Platform::urlOpener() { return orCreate<SystemUrlOpener>(urlOpener_); }
Clipboard& Platform::clipboard() { return orCreate<SystemClipboard>(clipboard_); }
FileChooser& Platform::fileChooser() { return orCreate<NativeFileChooser>(fileChooser_); }
Processes& Platform::processes() { return orCreate<GioProcesses>(processes_); }
Files& Platform::files() { return orCreate<GioFiles>(files_); }
AppVersionSource& Platform::appVersion() { return orCreate<BuildVersionSource>(appVersion_); }
DeepLinkSource& Platform::deepLinks() { return orCreate<DeepLinkSource>(deepLinks_); }
Notifications& Platform::notifications() { return orCreate<ApplicationNotifications>(notifications_); }
Sandbox& Platform::sandbox() { return orCreate<FlatpakSandbox>(sandbox_); }

void Platform::setSecretStore(std::unique_ptr<SecretStore> service) { secretStore_ = std::move(service); }
void Platform::setUrlOpener(std::unique_ptr<UrlOpener> service) { urlOpener_ = std::move(service); }
void Platform::setClipboard(std::unique_ptr<Clipboard> service) { clipboard_ = std::move(service); }
void Platform::setFileChooser(std::unique_ptr<FileChooser> service) { fileChooser_ = std::move(service); }
void Platform::setProcesses(std::unique_ptr<Processes> service) { processes_ = std::move(service); }
void Platform::setFiles(std::unique_ptr<Files> service) { files_ = std::move(service); }
void Platform::setAppVersion(std::unique_ptr<AppVersionSource> service) { appVersion_ = std::move(service); }
void Platform::setDeepLinks(std::unique_ptr<DeepLinkSource> service) { deepLinks_ = std::move(service); }
void Platform::setNotifications(std::unique_ptr<Notifications> service) { notifications_ = std::move(service); }
void Platform::setSandbox(std::unique_ptr<Sandbox> service) { sandbox_ = std::move(service); }

void Platform::reset() {
  secretStore_.reset();
  urlOpener_.reset();
  clipboard_.reset();
  fileChooser_.reset();
  processes_.reset();
  files_.reset();
  appVersion_.reset();
  deepLinks_.reset();
  notifications_.reset();
  sandbox_.reset();
}

}  // namespace vorn::engine

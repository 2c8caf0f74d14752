#include "app/services/sdk_package.h"

#include "app/constants.h"
#include "app/models/api/user.h"
#include "engine/net/http_client.h"
#include "engine/platform/gtk/platform.h"

namespace vorn {

engine::HttpRequest SdkPackage::request() {
  engine::HttpRequest request = engine::HttpRequest::get(settings().apiBase + "/sdk/download/latest",
                                                         {{"x-api-session", User::instance().session}});
  // A package of some hundred megabytes on a slow link takes a while.
  request.totalLimit = settings().sdkDownloadTotalLimit;
  return request;
}

engine::Task<std::string> SdkPackage::path() {
  engine::Platform& platform = engine::Platform::instance();
  // A sandbox's temporary directory is its own: there the package goes to
  // the app's cache folder, which the editor on the host sees at the same
  // path.
  if (platform.sandbox().sandboxed()) co_return platform.sandbox().hostVisibleCacheDirectory() + kName;
  engine::Files& files = platform.files();
  const std::string shared = files.temporaryDirectory() + kName;
  // Anyone can take a name in the temporary directory first; the package
  // then goes where only this user can write, and the editor is told so.
  if (co_await files.mayReplace(shared)) co_return shared;
  const std::string folder = files.cacheDirectory() + kPrivateFolder;
  co_await files.makePrivateDirectory(folder);
  co_return folder + kName;
}

engine::Task<std::optional<std::string>> SdkPackage::download() {
  const std::string target = co_await path();
  const engine::HttpResponse response = co_await engine::HttpClient::shared().download(request(), target, kLimit);
  if (response.status != 200) co_return std::nullopt;
  co_return target;
}

}  // namespace vorn

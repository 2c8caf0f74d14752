// A thumbnail's request as data and what its answers give; how a page
// shows what comes back is tested with the avatar image widget.
#include "app/services/thumbnail_download.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/models/account_test_fixture.h"

namespace vorn::test {
namespace {

class ThumbnailDownloadTest : public AccountTest {};

TEST_F(ThumbnailDownloadTest, APlainGetOnTheImageConnections) {
  const engine::HttpRequest request = ThumbnailDownload::request("https://cdn.example/a/101/thumbnail.png");
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.url, "https://cdn.example/a/101/thumbnail.png");
  EXPECT_TRUE(request.headers.empty());
  EXPECT_EQ(request.bodyLimit, ThumbnailDownload::kBodyLimit);
  EXPECT_EQ(request.redirectsAllowed, ThumbnailDownload::kRedirects);
  EXPECT_EQ(request.pool, engine::ConnectionPool::images);
}

TEST_F(ThumbnailDownloadTest, TheBytesOfA200AndNothingOtherwise) {
  const std::string address = standIn_.cdnBase() + "/uploader/avatar/101/thumbnail.png";
  const std::optional<engine::Bytes> picture = runToEnd(ThumbnailDownload::fetch(address));
  ASSERT_TRUE(picture.has_value());
  ASSERT_GT(picture->size(), 8u);
  EXPECT_EQ(std::string(picture->begin(), picture->begin() + 4), "\x89PNG");

  injectFault("cdn", "GET", "/uploader/avatar/*", 404);
  EXPECT_EQ(runToEnd(ThumbnailDownload::fetch(address)), std::nullopt);
}

}  // namespace
}  // namespace vorn::test

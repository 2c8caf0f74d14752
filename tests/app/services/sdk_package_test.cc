// The SDK package's request as data; where the package goes and what a
// refusal leaves are tested through the avatars page that uses it.
#include "app/services/sdk_package.h"

#include <gtest/gtest.h>

#include "app/constants.h"
#include "app/models/account_test_fixture.h"

namespace vorn::test {
namespace {

class SdkPackageTest : public AccountTest {};

TEST_F(SdkPackageTest, TheRequestCarriesTheCreatorSessionAndTheLongLimit) {
  ASSERT_EQ(runToEnd(User::instance().login("demo-creator", "creator-pass-1")), 200);
  engine::HttpRequest expected = engine::HttpRequest::get(standIn_.apiBase() + "/sdk/download/latest",
                                                          {{"x-api-session", User::instance().session}});
  expected.totalLimit = settings().sdkDownloadTotalLimit;
  EXPECT_EQ(SdkPackage::request(), expected);
  EXPECT_EQ(SdkPackage::request().totalLimit, settings().sdkDownloadTotalLimit);
}

}  // namespace
}  // namespace vorn::test

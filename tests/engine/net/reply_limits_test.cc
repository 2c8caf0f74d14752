// Bounded replies: a body is kept up to its limit, counted after
// decompression while it is read, and a longer one fails without the rest
// being read; a download streams into its file and leaves nothing behind
// when it fails.
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/net/http_client.h"
#include "support/generated_bytes.h"
#include "support/local_http_server.h"
#include "support/peak_resident_memory.h"
#include "support/pump.h"

namespace vorn::engine {
namespace {

using namespace std::chrono_literals;
using test::LocalHttpServer;
using test::ReceivedRequest;
using test::runToEnd;
using test::runUntil;

constexpr std::size_t kLimit = 256 * 1024;

HttpClient limitedClient() { return HttpClient(HttpLimits{15s, 15s, kLimit}); }

// `size` bytes of zeros compressed with gzip.
std::string gzipOfZeros(std::size_t size) { return test::compressedZeros(size, G_ZLIB_COMPRESSOR_FORMAT_GZIP); }

// A body that never ends: another chunk each time the last one is written.
void replyEndlessly(SoupServerMessage* message, const ReceivedRequest&) {
  static const std::string kChunk(64 * 1024, 'x');
  soup_server_message_set_status(message, 200, nullptr);
  soup_message_headers_set_encoding(soup_server_message_get_response_headers(message), SOUP_ENCODING_CHUNKED);
  auto more = +[](SoupServerMessage* written, gpointer) {
    soup_message_body_append(soup_server_message_get_response_body(written), SOUP_MEMORY_STATIC, kChunk.data(),
                             kChunk.size());
  };
  g_signal_connect(message, "wrote-chunk", G_CALLBACK(more), nullptr);
  more(message, nullptr);
}

struct LimitCase {
  const char* name;
  std::size_t size;  // bytes the server sends
  bool gzip;         // sent compressed (the limit counts what it inflates to)
  std::optional<std::size_t> requestLimit;
  bool kept;
};

TEST(ReplyLimitsTest, ABodyIsKeptUpToItsLimitAndNoFurther) {
  const std::vector<LimitCase> cases = {
      {"small", 1000, false, std::nullopt, true},
      {"exactly the limit", kLimit, false, std::nullopt, true},
      {"one byte over", kLimit + 1, false, std::nullopt, false},
      {"far over", 8 * kLimit, false, std::nullopt, false},
      {"compressed, inflating past the limit", 64 * kLimit, true, std::nullopt, false},
      {"compressed, inflating within it", kLimit / 2, true, std::nullopt, true},
      {"over the client's limit, within the request's", 2 * kLimit, false, 4 * kLimit, true},
      {"within the client's limit, over the request's", 1000, false, 999, false},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    LocalHttpServer server;
    const std::string body = c.gzip ? gzipOfZeros(c.size) : std::string(c.size, 'a');
    server.respond([&](SoupServerMessage* message, const ReceivedRequest&) {
      if (c.gzip) {
        soup_message_headers_append(soup_server_message_get_response_headers(message), "Content-Encoding", "gzip");
      }
      LocalHttpServer::reply(message, 200, "application/octet-stream", body);
    });
    HttpClient client = limitedClient();
    HttpRequest request = HttpRequest::get(server.url("/portal/codes"));
    request.bodyLimit = c.requestLimit;
    if (c.kept) {
      EXPECT_EQ(runToEnd(client.send(request)).body.size(), c.size);
    } else {
      EXPECT_THROW(runToEnd(client.send(request)), ReplyTooLargeError);
    }
  }
}

TEST(ReplyLimitsTest, AnEndlessBodyFailsWithMemoryBounded) {
  LocalHttpServer server;
  server.respond(&replyEndlessly);
  HttpClient client(HttpLimits{15s, 15s, HttpLimits::kDefaultBodyBytes});
  const long before = test::residentKib();
  EXPECT_THROW(runToEnd(client.send(HttpRequest::get(server.url("/discover")))), ReplyTooLargeError);
  // The 16 MiB kept, and little more: the rest was never read. The address
  // sanitizer keeps freed blocks for a while, so the buffer's earlier, smaller
  // copies still count there.
  EXPECT_LT(test::residentKib() - before, (test::kAddressSanitizer ? 128 : 64) * 1024);
  // The client is none the worse for it.
  server.respond([](SoupServerMessage* message, const ReceivedRequest&) {
    LocalHttpServer::reply(message, 200, "text/plain", "ok");
  });
  EXPECT_EQ(runToEnd(client.send(HttpRequest::get(server.url("/version")))).text(), "ok");
}

class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gchar* made = g_dir_make_tmp("vorn-download-XXXXXX", nullptr);
    folder_ = made;
    g_free(made);
    target_ = folder_ + "/vorn_sdk.unitypackage";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The names in the folder, once no partial file is left (they are
  // removed on their own after a failure).
  std::vector<std::string> settledEntries() {
    std::vector<std::string> names;
    runUntil(
        [&] {
          names.clear();
          for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
          }
          for (const std::string& name : names) {
            if (name.front() == '.') return false;
          }
          return true;
        },
        5000ms);
    return names;
  }
  std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string folder_;
  std::string target_;
  LocalHttpServer server_;
  HttpClient client_ = limitedClient();
};

TEST_F(DownloadTest, AWholeBodyReplacesTheTargetWithoutBeingHeldInMemory) {
  std::ofstream(target_) << "an older package";
  // Larger than the client's limit for bodies held in memory.
  const std::string package(4 * kLimit, 'p');
  server_.respond([&](SoupServerMessage* message, const ReceivedRequest&) {
    LocalHttpServer::reply(message, 200, "application/octet-stream", package);
  });
  const HttpResponse response =
      runToEnd(client_.download(HttpRequest::get(server_.url("/sdk/download/latest")), target_, 8 * kLimit));
  EXPECT_EQ(response.status, 200);
  EXPECT_TRUE(response.body.empty());
  EXPECT_EQ(fileText(target_), package);
  EXPECT_EQ(settledEntries(), std::vector<std::string>{"vorn_sdk.unitypackage"});
}

TEST_F(DownloadTest, ARefusalLeavesTheTargetAloneAndKeepsItsBody) {
  server_.respond([](SoupServerMessage* message, const ReceivedRequest&) {
    LocalHttpServer::reply(message, 404, "application/json", "{\"error\":\"no package\"}");
  });
  const HttpResponse response =
      runToEnd(client_.download(HttpRequest::get(server_.url("/sdk/download/latest")), target_, 8 * kLimit));
  EXPECT_EQ(response.status, 404);
  EXPECT_EQ(response.text(), "{\"error\":\"no package\"}");
  EXPECT_TRUE(settledEntries().empty());
}

TEST_F(DownloadTest, ABodyPastItsLimitFailsAndLeavesNothingBehind) {
  std::ofstream(target_) << "an older package";
  server_.respond(&replyEndlessly);
  EXPECT_THROW(runToEnd(client_.download(HttpRequest::get(server_.url("/sdk/download/latest")), target_, kLimit)),
               ReplyTooLargeError);
  EXPECT_EQ(settledEntries(), std::vector<std::string>{"vorn_sdk.unitypackage"});
  EXPECT_EQ(fileText(target_), "an older package");
}

// The names in the folder at this moment.
std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST_F(DownloadTest, AFailureIsReportedOnlyOnceItsPartialFileIsGone) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::vector<std::string> left;
  };
  const std::vector<Case> cases = {
      {"a body past its limit", [&] { server_.respond(&replyEndlessly); }, {}},
      {"a target that is a folder",
       [&] {
         std::filesystem::create_directory(target_);
         server_.respond([](SoupServerMessage* message, const ReceivedRequest&) {
           LocalHttpServer::reply(message, 200, "application/octet-stream", "package");
         });
       },
       {"vorn_sdk.unitypackage"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    const HttpRequest request = HttpRequest::get(server_.url("/sdk/download/latest"));
    EXPECT_ANY_THROW(runToEnd(client_.download(request, target_, kLimit)));
    // Checked at once: the caller may start over on the same path.
    EXPECT_EQ(entriesOf(folder_), c.left);
  }
}

}  // namespace
}  // namespace vorn::engine

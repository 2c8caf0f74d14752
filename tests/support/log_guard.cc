#include "support/log_guard.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace vorn::test {

// Whether a test declared the message; counts it for that test.
bool claimLogMessage(const std::string& domain, const std::string& message);

namespace {

// Messages may come from worker threads (GIO's, libsoup's).
std::mutex expectedMutex;
std::vector<ExpectLog*> expected;

std::string field(const GLogField* fields, gsize count, const char* key) {
  for (gsize i = 0; i < count; ++i) {
    if (g_strcmp0(fields[i].key, key) != 0) continue;
    const auto* text = static_cast<const char*>(fields[i].value);
    return fields[i].length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(fields[i].length));
  }
  return {};
}

GLogWriterOutput writeLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  constexpr int kFailing = G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING;
  if ((level & kFailing) != 0) {
    const std::string domain = field(fields, count, "GLIB_DOMAIN");
    const std::string message = field(fields, count, "MESSAGE");
    if (!claimLogMessage(domain, message)) {
      ADD_FAILURE() << "GLib " << ((level & G_LOG_LEVEL_WARNING) != 0 ? "warning" : "critical") << " from "
                    << (domain.empty() ? "(no domain)" : domain) << ": " << message;
    }
  }
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace

bool claimLogMessage(const std::string& domain, const std::string& message) {
  std::lock_guard<std::mutex> lock(expectedMutex);
  for (ExpectLog* expectation : expected) {
    if (expectation->domain_ == domain && message.find(expectation->fragment_) != std::string::npos) {
      ++expectation->seen_;
      return true;
    }
  }
  return false;
}

void installLogGuard() { g_log_set_writer_func(writeLog, nullptr, nullptr); }

ExpectLog::ExpectLog(std::string domain, std::string fragment)
    : domain_(std::move(domain)), fragment_(std::move(fragment)) {
  std::lock_guard<std::mutex> lock(expectedMutex);
  expected.push_back(this);
}

ExpectLog::~ExpectLog() {
  std::lock_guard<std::mutex> lock(expectedMutex);
  expected.erase(std::find(expected.begin(), expected.end(), this));
}

int ExpectLog::seen() const {
  std::lock_guard<std::mutex> lock(expectedMutex);
  return seen_;
}

}  // namespace vorn::test

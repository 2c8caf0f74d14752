// FakeDocumentPortal: the document portal's GetHostPaths on the test's own
// session bus connection, answering from a table of document ids and host
// paths. Calls go to the connection's unique name (busName()), so tests
// running side by side on one bus never meet. Without GetHostPaths it
// stands for a portal older than 1.17, which answers UnknownMethod.
#pragma once

#include <gio/gio.h>

#include <map>
#include <string>
#include <vector>

namespace vorn::engine {

class FakeDocumentPortal {
 public:
  explicit FakeDocumentPortal(bool withGetHostPaths = true);
  FakeDocumentPortal(const FakeDocumentPortal&) = delete;
  FakeDocumentPortal& operator=(const FakeDocumentPortal&) = delete;
  ~FakeDocumentPortal();

  std::string busName() const;
  void setHostPath(std::string id, std::string hostPath) { hostPaths_[std::move(id)] = std::move(hostPath); }
  // The ids of every GetHostPaths call, in order.
  const std::vector<std::vector<std::string>>& calls() const { return calls_; }

 private:
  static void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

  GDBusConnection* bus_ = nullptr;
  GDBusNodeInfo* node_ = nullptr;
  guint registration_ = 0;
  std::map<std::string, std::string> hostPaths_;
  std::vector<std::vector<std::string>> calls_;
};

}  // namespace vorn::engine

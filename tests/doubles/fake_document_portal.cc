#include "doubles/fake_document_portal.h"

#include <stdexcept>

namespace vorn::engine {
namespace {

constexpr const char* kWithGetHostPaths =
    "<node><interface name='org.freedesktop.portal.Documents'>"
    "<method name='GetHostPaths'><arg type='as' direction='in'/><arg type='a{say}' direction='out'/></method>"
    "<property name='version' type='u' access='read'/>"
    "</interface></node>";
constexpr const char* kWithout =
    "<node><interface name='org.freedesktop.portal.Documents'>"
    "<property name='version' type='u' access='read'/>"
    "</interface></node>";

}  // namespace

FakeDocumentPortal::FakeDocumentPortal(bool withGetHostPaths) {
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus_ == nullptr) throw std::runtime_error("no session bus");
  node_ = g_dbus_node_info_new_for_xml(withGetHostPaths ? kWithGetHostPaths : kWithout, nullptr);
  static const GDBusInterfaceVTable vtable = {&FakeDocumentPortal::onMethodCall, nullptr, nullptr, {}};
  registration_ = g_dbus_connection_register_object(bus_, "/org/freedesktop/portal/documents", node_->interfaces[0],
                                                    &vtable, this, nullptr, nullptr);
  if (registration_ == 0) throw std::runtime_error("cannot export the fake document portal");
}

FakeDocumentPortal::~FakeDocumentPortal() {
  g_dbus_connection_unregister_object(bus_, registration_);
  g_dbus_node_info_unref(node_);
  g_object_unref(bus_);
}

std::string FakeDocumentPortal::busName() const { return g_dbus_connection_get_unique_name(bus_); }

void FakeDocumentPortal::onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
  auto* portal = static_cast<FakeDocumentPortal*>(self);
  // GDBus answers unknown methods itself, from the interface description.
  GVariantIter* ids = nullptr;
  g_variant_get(parameters, "(as)", &ids);
  std::vector<std::string> asked;
  GVariantBuilder paths;
  g_variant_builder_init(&paths, G_VARIANT_TYPE("a{say}"));
  const gchar* id = nullptr;
  while (g_variant_iter_next(ids, "&s", &id)) {
    asked.emplace_back(id);
    const auto found = portal->hostPaths_.find(id);
    if (found != portal->hostPaths_.end()) g_variant_builder_add(&paths, "{s^ay}", id, found->second.c_str());
  }
  g_variant_iter_free(ids);
  portal->calls_.push_back(std::move(asked));
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{say})", &paths));
}

}  // namespace vorn::engine

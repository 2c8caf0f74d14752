#pragma once

#include <glib-object.h>

#include <memory>

namespace vorn::engine {

// Owns one reference to a GObject of the C API and drops it when it goes.
struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

template <typename T>
using ObjectRef = std::unique_ptr<T, ObjectUnref>;

}  // namespace vorn::engine

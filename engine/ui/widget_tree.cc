#include "engine/ui/widget_tree.h"

#include <gtkmm/container.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

namespace vorn::engine {

namespace {

struct Search {
  const Gtk::Widget* target;
  bool found = false;
};

void visit(GtkWidget* widget, gpointer data) {
  auto* search = static_cast<Search*>(data);
  if (search->found) return;
  // Only wrappers that already exist can be the target; none is created.
  auto* wrapper = dynamic_cast<Gtk::Widget*>(Glib::ObjectBase::_get_current_wrapper(G_OBJECT(widget)));
  if (wrapper != nullptr && wrapper == search->target) {
    search->found = true;
    return;
  }
  // forall also reaches internal children (a button's label, an entry's icon).
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), &visit, data);
}

}  // namespace

bool containsWidget(Gtk::Widget& root, const Gtk::Widget* target) {
  if (target == nullptr) return false;
  Search search{target};
  visit(root.gobj(), &search);
  return search.found;
}

Gtk::Window* windowOf(Gtk::Widget& widget) {
  Gtk::Widget* top = widget.get_toplevel();
  if (top == nullptr || !top->get_is_toplevel()) return nullptr;
  return dynamic_cast<Gtk::Window*>(top);
}

Gtk::Widget* focusedWidgetNear(Gtk::Widget& widget) {
  Gtk::Window* window = windowOf(widget);
  return window != nullptr ? window->get_focus() : nullptr;
}

Gtk::ScrolledWindow* enclosingScrolledWindow(Gtk::Widget& widget) {
  for (Gtk::Widget* up = widget.get_parent(); up != nullptr; up = up->get_parent()) {
    if (auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(up)) return scroller;
  }
  return nullptr;
}

}  // namespace vorn::engine

/*
 * Keeps two things in step: routes_, which owns the frames, and stack_, the widget that shows
 * them. push() adds a frame to both and mounts its page last; pop() removes it from both, restores
 * the keyboard focus and leaves destruction to the main loop. Back keys arrive in onKeyPress() and
 * go through maybePop(), which decides between closing a dialog, popping a page and refusing.
 * Dialogs and sheets are handed to the top frame, so they need at least one route on the stack.
 */
#include "engine/ui/navigator.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/window.h>

#include "engine/ui/modal_route.h"
#include "engine/ui/route_frame.h"
#include "engine/ui/widget_tree.h"

namespace vorn::engine {

namespace {
constexpr const char* kNavigatorKey = "vorn-navigator";
constexpr unsigned kTransitionMs = 200;
Navigator* rootNavigator = nullptr;
}  // namespace

Navigator::Navigator() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  // of() finds the navigator through this pointer by walking up the widget tree; the destructor
  // clears it again.
  g_object_set_data(G_OBJECT(gobj()), kNavigatorKey, this);
  // A navigator created while a root exists does not replace it. Once the root is destroyed,
  // root() is nullptr until another navigator is constructed or makeRoot() is called.
  if (rootNavigator == nullptr) rootNavigator = this;
  stack_.set_hexpand(true);
  stack_.set_vexpand(true);
  stack_.set_transition_duration(kTransitionMs);
  pack_start(stack_, Gtk::PACK_EXPAND_WIDGET);
  stack_.show();
}

Navigator::~Navigator() {
  if (rootNavigator == this) rootNavigator = nullptr;
  keyConnection_.disconnect();
  g_object_set_data(G_OBJECT(gobj()), kNavigatorKey, nullptr);
  // Newest first, as if each were popped; nothing of a page runs now.
  while (!routes_.empty()) {
    // The frame leaves routes_ before it is torn down, so top() and depth() no longer count it
    // while its dialogs close and its page's dispose() runs.
    std::unique_ptr<RouteFrame> frame = std::move(routes_.back());
    routes_.pop_back();
    frame->closeAllModals();
    stack_.remove(frame->widget());
    destroyPageNow(frame->releasePage());
  }
}

Navigator* Navigator::root() { return rootNavigator; }

void Navigator::makeRoot() { rootNavigator = this; }

Navigator* Navigator::of(const Gtk::Widget& widget) {
  // The walk starts at the widget itself, so a navigator is its own answer, and with nested
  // navigators the innermost one wins.
  for (auto* node = const_cast<Gtk::Widget*>(&widget); node != nullptr; node = node->get_parent()) {
    if (auto* navigator = static_cast<Navigator*>(g_object_get_data(G_OBJECT(node->gobj()), kNavigatorKey))) {
      return navigator;
    }
  }
  return nullptr;
}

std::optional<Navigator::Place> Navigator::placeOf(const Gtk::Widget& widget) {
  RouteFrame* frame = RouteFrame::enclosing(widget);
  if (frame == nullptr) return std::nullopt;
  Navigator& navigator = frame->navigator();
  // The index is found by identity. A frame that is no longer in routes_ gives nullopt even if the
  // widget still sits inside it.
  for (std::size_t i = 0; i < navigator.routes_.size(); ++i) {
    if (navigator.routes_[i].get() == frame) return Place{&navigator, i, frame->options().fullscreenDialog};
  }
  return std::nullopt;
}

void Navigator::setHome(HomeFactory factory) {
  home_ = std::move(factory);
  // With pages already on the stack, a new factory takes effect at the next pushNamed("/").
  if (routes_.empty() && home_) pushNamed("/");
}

void Navigator::setRouteGenerator(RouteGenerator generator) {
  // Wrapping an empty function would make generator_ look set, and pushNamed() would then throw
  // when calling it.
  if (!generator) {
    generator_ = nullptr;
    return;
  }
  generator_ = [generator = std::move(generator)](const std::string& name, RouteOptions&) { return generator(name); };
}

void Navigator::setRouteGenerator(RouteGeneratorWithOptions generator) { generator_ = std::move(generator); }

bool Navigator::pushNamed(const std::string& name) {
  RouteOptions options;
  options.name = name;
  std::unique_ptr<Page> page;
  if (name == "/") {
    if (home_) page = home_();
  } else if (generator_) {
    page = generator_(name, options);
  }
  if (!page) return false;
  // The generator receives the options by reference and may have changed the name; topName() has
  // to report the one that was asked for.
  options.name = name;
  push(std::move(page), std::move(options));
  return true;
}

Page* Navigator::push(std::unique_ptr<Page> page, RouteOptions options) {
  if (!page) return nullptr;
  // Both this pointer and frameWidget are taken before ownership moves on. They stay valid because
  // the page and the frame live on the heap and do not move when routes_ grows.
  Page* pushed = page.get();
  bool first = routes_.empty();
  bool fullscreen = options.fullscreenDialog;
  auto frame = std::make_unique<RouteFrame>(*this, std::move(page), std::move(options));
  Gtk::Widget& frameWidget = frame->widget();
  routes_.push_back(std::move(frame));
  stack_.add(frameWidget);
  // The type has to be set before the visible child changes, since the stack uses the one in force
  // at that moment. The first page appears without animation because nothing lies beneath it.
  stack_.set_transition_type(
      first ? Gtk::STACK_TRANSITION_TYPE_NONE
            : (fullscreen ? Gtk::STACK_TRANSITION_TYPE_SLIDE_UP : Gtk::STACK_TRANSITION_TYPE_SLIDE_LEFT));
  stack_.set_visible_child(frameWidget);
  // The keyboard leaves the page that is now covered, and comes back to the
  // same control when the new page is popped.
  if (Gtk::Window* window = windowOf(*this)) {
    Gtk::Widget* focus = window->get_focus();
    // The new frame is already in routes_, so the covered one is second from the end: with three
    // routes it is index 1.
    if (routes_.size() > 1) routes_[routes_.size() - 2]->setCoveredFocus(focus);
    if (focus != nullptr && !focus->is_ancestor(frameWidget)) window->unset_focus();
  }
  // Mounting comes last so that initState() and redraw() find the page on the stack and may
  // themselves push or open a dialog.
  pushed->mount(this);
  return pushed;
}

bool Navigator::maybePop() {
  if (routes_.empty()) return false;
  RouteFrame& frame = *routes_.back();
  if (ModalRoute* modal = frame.topModal()) {
    // A dialog that refuses Escape also shields the page: the result is false and nothing beneath
    // it is popped.
    if (!modal->allowsEscape()) return false;
    modal->close();
    return true;
  }
  // The depth is tested first, so the bottom page is not asked whether it can pop.
  if (routes_.size() < 2 || !frame.page()->canPop()) return false;
  return pop();
}

bool Navigator::pop() {
  if (routes_.size() < 2) return false;
  // Shared rather than unique because the idle callback below captures the frame, and a slot's
  // callback must be copyable.
  std::shared_ptr<RouteFrame> frame(std::move(routes_.back()));
  routes_.pop_back();
  frame->closeAllModals();
  RouteFrame& beneath = *routes_.back();
  stack_.set_transition_type(frame->options().fullscreenDialog ? Gtk::STACK_TRANSITION_TYPE_SLIDE_DOWN
                                                               : Gtk::STACK_TRANSITION_TYPE_SLIDE_RIGHT);
  // The page beneath is made visible before the popped frame is removed, so the removal does not
  // take away the child being shown.
  stack_.set_visible_child(beneath.widget());
  stack_.remove(frame->widget());
  retirePage(frame->releasePage());
  Gtk::Widget* focus = beneath.coveredFocus();
  // The remembered pointer is not an owning one, so containment is tested before a member is
  // called on it.
  if (focus != nullptr && containsWidget(beneath.widget(), focus) && focus->is_sensitive()) focus->grab_focus();
  std::function<void()> onPopped = std::move(frame->options().onPopped);
  // The frame may hold the widget whose handler is popping; it goes later.
  Glib::signal_idle().connect_once([frame] {});
  Page* uncovered = beneath.page();
  if (onPopped) onPopped();
  // onPopped may have pushed or popped a page; only the one on top is told.
  if (top() == uncovered) uncovered->uncovered();
  return true;
}

Page* Navigator::top() const { return routes_.empty() ? nullptr : routes_.back()->page(); }

std::string Navigator::topName() const { return routes_.empty() ? std::string() : routes_.back()->options().name; }

ModalHandle Navigator::showDialog(std::unique_ptr<DialogContent> content, DialogOptions options) {
  if (!content) return {};
  return openModal(std::make_shared<ModalRoute>(ModalRoute::dialogLook(options), std::move(content)));
}

ModalHandle Navigator::showDialog(Gtk::Widget& content, DialogOptions options) {
  return openModal(std::make_shared<ModalRoute>(ModalRoute::dialogLook(options), content));
}

ModalHandle Navigator::showBottomSheet(std::unique_ptr<DialogContent> content, BottomSheetOptions options) {
  if (!content) return {};
  return openModal(std::make_shared<ModalRoute>(ModalRoute::sheetLook(options), std::move(content)));
}

ModalHandle Navigator::showBottomSheet(Gtk::Widget& content, BottomSheetOptions options) {
  return openModal(std::make_shared<ModalRoute>(ModalRoute::sheetLook(options), content));
}

ModalHandle Navigator::openModal(std::shared_ptr<ModalRoute> modal) {
  // Without a page there is nothing to lay the dialog over.
  if (routes_.empty()) return {};
  return routes_.back()->openModal(std::move(modal));
}

// Dialogs of covered pages are not counted: with two open on a page, pushing another gives 0, and
// popping that one gives 2 again.
std::size_t Navigator::openDialogs() const { return routes_.empty() ? 0 : routes_.back()->modalCount(); }

void Navigator::on_hierarchy_changed(Gtk::Widget* previousToplevel) {
  Gtk::Box::on_hierarchy_changed(previousToplevel);
  // The navigator may have moved to another window; without this, keys pressed in the old one
  // would still navigate here.
  keyConnection_.disconnect();
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  // get_toplevel() returns the topmost ancestor even when that is not a window, as happens while
  // the tree is being built or taken apart.
  if (window == nullptr || !window->get_is_toplevel()) return;
  // After the window's own handling: a focused control that uses the key
  // (an open drop-down, a search entry) keeps it.
  keyConnection_ = window->signal_key_press_event().connect(sigc::mem_fun(*this, &Navigator::onKeyPress), true);
}

bool Navigator::onKeyPress(GdkEventKey* event) {
  // The mask drops lock keys such as Num Lock, so Escape still counts as unmodified while they are
  // on.
  auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  bool escape = event->keyval == GDK_KEY_Escape && modifiers == 0;
  bool altLeft = (event->keyval == GDK_KEY_Left || event->keyval == GDK_KEY_KP_Left) && modifiers == GDK_MOD1_MASK;
  bool backKey = event->keyval == GDK_KEY_Back;
  if (!escape && !altLeft && !backKey) return false;
  maybePop();
  // The key counts as handled even when maybePop() refused, so it goes no further.
  return true;
}

}  // namespace vorn::engine

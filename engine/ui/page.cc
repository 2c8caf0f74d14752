#include "engine/ui/page.h"

#include <glib.h>
#include <glibmm/main.h>

#include <algorithm>
#include <list>
#include <utility>

namespace vorn::engine {

Page::~Page() = default;

void Page::requestRedraw() {
  if (!mounted_ || redrawIdle_.connected()) return;
  redrawIdle_ = Glib::signal_idle().connect([this] {
    if (mounted_) redraw();
    return false;
  });
}

void Page::keepConnection(sigc::connection connection) { connections_.push_back(std::move(connection)); }

void Page::mount(Navigator* navigator) {
  navigator_ = navigator;
  if (mounted_) return;
  mounted_ = true;
  if (!initialised_) {
    initialised_ = true;
    initState();
  }
  if (mounted_) redraw();
}

void Page::unmount() {
  mounted_ = false;
  tasks_.close();
  redrawIdle_.disconnect();
  for (auto& connection : connections_) connection.disconnect();
  connections_.clear();
  for (Page* inner : std::exchange(nested_, {})) inner->unmount();
}

void Page::nest(Page& inner) { nested_.push_back(&inner); }

void Page::unnest(Page& inner) { std::erase(nested_, &inner); }

namespace {

// Pages waiting for their destruction. Kept apart from their hosts so that a
// host that goes away first does not take them along mid-task.
std::list<std::unique_ptr<Page>>& retiring() {
  static std::list<std::unique_ptr<Page>> pages;
  return pages;
}

guint retireSource = 0;

gboolean destroyRetired(gpointer) {
  retireSource = 0;
  // A page's dispose() may retire further pages; they wait for the next round.
  auto pages = std::move(retiring());
  retiring().clear();
  for (auto& page : pages) destroyPageNow(std::move(page));
  return G_SOURCE_REMOVE;
}

}  // namespace

void retirePage(std::unique_ptr<Page> page) {
  if (!page) return;
  page->unmount();
  retiring().push_back(std::move(page));
  // High priority: runs before timers and replies that are already due, so
  // a task of the page does not resume after the page was left.
  if (retireSource == 0) retireSource = g_idle_add_full(G_PRIORITY_HIGH, &destroyRetired, nullptr, nullptr);
}

void destroyPageNow(std::unique_ptr<Page> page) {
  if (!page) return;
  page->unmount();
  // Tasks first: their frames may still refer to what dispose() releases.
  page->tasks().cancelAll();
  page->dispose();
  page.reset();
}

}  // namespace vorn::engine

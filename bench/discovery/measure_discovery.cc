// Measures the discovery page with a long listing, in one process against
// the in-process stand-in services filled with [entries] public avatars
// (1,000 when not given):
//  - first cards: from the listing's arrival (its response body read in
//    full) to the end of the first frame that draws a card; several page
//    openings, the median printed;
//  - memory: resident memory (VmRSS) growth while every card is scrolled
//    into view, one half screen at a time, each step waiting for the
//    thumbnails in view; from the first cards of the last opening (the
//    listing already held) to after the last card, and, for comparison,
//    from before the first listing arrived (the listing's own data
//    included). The heap in use (malloc's count) is printed beside it;
//  - thumbnails: how many the page fetched with the first cards shown, and
//    in all.
// The stand-in's own record of the requests it served is emptied as the
// scroll goes: it lives in this process, but it is not the page's memory.
// Targets: first cards <= 300 ms, growth while scrolling <= 40 MiB whatever
// the listing's size. Needs a display:
//
//   ./scripts/with-session.sh build/default/bin/bench_discovery [openings] [entries]
#include <glib.h>
#include <gtkmm.h>
#include <libsoup/soup.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/constants.h"
#include "app/screens/discovery_screen.h"
#include "app/theme.h"
#include "app/widgets/avatar_discovery_card_widget.h"
#include "engine/embedding/heap_policy.h"
#include "engine/net/http_client.h"
#include "engine/net/soup/soup_transport.h"
#include "engine/theme/theme_manager.h"
#include "engine/ui/page_slot.h"
#include "stand_in.h"

namespace {

constexpr int kDefaultEntries = 1000;
constexpr double kGrowthTargetMiB = 40;
constexpr double kFirstCardsTargetMs = 300;

double nowMs() { return g_get_monotonic_time() / 1000.0; }

double residentMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

// Bytes the program's allocations hold now, in MiB (freed memory that malloc
// keeps for reuse not counted).
double heapInUseMiB() {
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<double>(heap.uordblks + heap.hblkhd) / (1 << 20);
}

// Runs the loop until `done` holds or `limitMs` passed.
bool pumpUntil(const std::function<bool()>& done, double limitMs = 60000) {
  const double end = nowMs() + limitMs;
  // A tick so the loop never blocks past the limit.
  const guint tick = g_timeout_add(
      20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool reached = true;
  while (!done()) {
    if (nowMs() > end) {
      reached = false;
      break;
    }
    g_main_context_iteration(nullptr, TRUE);
  }
  g_source_remove(tick);
  return reached;
}

// When the listing's body has been read, per request to "/discover".
struct ArrivalWatch {
  std::optional<double> arrivedAt;
  int thumbnails = 0;

  static void onGotBody(SoupMessage*, gpointer data) { static_cast<ArrivalWatch*>(data)->arrivedAt = nowMs(); }
  static void onQueued(SoupSession*, SoupMessage* message, gpointer data) {
    auto* watch = static_cast<ArrivalWatch*>(data);
    const char* path = g_uri_get_path(soup_message_get_uri(message));
    if (g_strcmp0(path, "/discover") == 0) {
      g_signal_connect(message, "got-body", G_CALLBACK(&ArrivalWatch::onGotBody), data);
    } else if (g_str_has_suffix(path, "/thumbnail.png")) {
      ++watch->thumbnails;
    }
  }
};

// A window with one page at a time, as the main screen shows a destination:
// a new page replaces the one before, which is destroyed.
struct Stage {
  Gtk::Window window;
  vorn::engine::PageSlot slot;
  vorn::DiscoveryScreen* page = nullptr;

  Stage() {
    window.set_default_size(1280, 720);
    window.add(slot);
    slot.show();
    window.show();
  }
};

// Whether every card of the rows in view exists, is laid out and shows its
// picture (or its placeholder).
bool viewSettled(vorn::DiscoveryScreen& page) {
  vorn::CardGrid& grid = page.grid();
  Glib::RefPtr<Gtk::Adjustment> vertical = page.refreshView().scroller().get_vadjustment();
  const int cell = vorn::DiscoveryScreen::kCellSize;
  const std::size_t columns = static_cast<std::size_t>(grid.columns());
  const std::size_t firstRow = static_cast<std::size_t>(vertical->get_value() / cell);
  const std::size_t lastRow = static_cast<std::size_t>((vertical->get_value() + vertical->get_page_size() - 1) / cell);
  for (std::size_t i = firstRow * columns; i < std::min(grid.count(), (lastRow + 1) * columns); ++i) {
    auto* card = dynamic_cast<vorn::AvatarDiscoveryCard*>(grid.cellAt(i));
    if (card == nullptr || !card->get_mapped() || card->get_allocated_width() <= 1) return false;
    const auto state = card->image().state();
    if (state != vorn::AvatarImage::State::image && state != vorn::AvatarImage::State::placeholder) return false;
  }
  return true;
}

struct Opening {
  double firstCardsMs = -1;
  int thumbnailsAtFirstCards = 0;
};

// Opens a new discovery page and times its first listing to its first cards.
Opening openPage(Stage& stage, ArrivalWatch& watch) {
  Opening result;
  watch.arrivedAt.reset();
  watch.thumbnails = 0;
  std::optional<double> drawnAt;
  auto page = std::make_unique<vorn::DiscoveryScreen>();
  vorn::DiscoveryScreen* shown = page.get();
  sigc::connection frames = stage.window.signal_draw().connect(
      [&](const Cairo::RefPtr<Cairo::Context>&) {
        Gtk::Widget* first = shown->grid().cellAt(0);
        if (!drawnAt && watch.arrivedAt && first != nullptr && first->get_mapped() &&
            first->get_allocated_width() > 1) {
          drawnAt = nowMs();
        }
        return false;
      },
      true);
  stage.slot.setPage(std::move(page));
  stage.page = shown;
  if (pumpUntil([&] { return drawnAt.has_value(); })) {
    result.firstCardsMs = *drawnAt - *watch.arrivedAt;
    result.thumbnailsAtFirstCards = watch.thumbnails;
  }
  frames.disconnect();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program does.
  vorn::engine::keepLargeBlocksOutOfTheHeap();
  const int openings = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int entries = argc > 2 ? std::max(1, std::atoi(argv[2])) : kDefaultEntries;
  auto app = Gtk::Application::create("org.vorn.bench.discovery", Gio::APPLICATION_NON_UNIQUE);
  app->register_application();
  (void)app;

  vorn::standin::StandIn standIn;
  std::string error;
  if (!standIn.start(&error)) {
    std::fprintf(stderr, "stand-in: %s\n", error.c_str());
    return 1;
  }
  standIn.fillDiscovery(entries);
  vorn::Settings pointed = vorn::settings();
  pointed.apiBase = standIn.apiBase();
  pointed.vrcApiBase = standIn.vrcApiBase();
  pointed.cdnBase = standIn.cdnBase();
  pointed.siteBase = standIn.siteBase();
  vorn::overrideSettingsForTests(pointed);
  vorn::engine::ThemeManager::instance().start(vorn::GlobalTheme::seedColor);
  vorn::GlobalTheme::init();

  ArrivalWatch watch;
  g_signal_connect(vorn::engine::soupSessionOf(vorn::engine::HttpClient::shared()), "request-queued",
                   G_CALLBACK(&ArrivalWatch::onQueued), &watch);

  Stage stage;
  pumpUntil([&] { return stage.slot.get_allocated_width() > 1; });
  const double baseline = residentMiB();

  std::vector<double> times;
  int firstThumbnails = 0;
  for (int i = 0; i < openings; ++i) {
    const Opening opening = openPage(stage, watch);
    if (opening.firstCardsMs < 0) {
      std::fprintf(stderr, "opening %d: no cards drawn\n", i + 1);
      return 1;
    }
    times.push_back(opening.firstCardsMs);
    if (i == 0) firstThumbnails = opening.thumbnailsAtFirstCards;
    std::printf("opening %d: first cards %.1f ms after the listing (%zu cards listed, %zu built)\n", i + 1,
                opening.firstCardsMs, stage.page->grid().count(), stage.page->grid().builtCount());
    std::fflush(stdout);
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];

  // Every card into view, half a screen at a time, thumbnails settled.
  vorn::DiscoveryScreen& page = *stage.page;
  pumpUntil([&] { return viewSettled(page); });
  Glib::RefPtr<Gtk::Adjustment> vertical = page.refreshView().scroller().get_vadjustment();
  const double start = nowMs();
  watch.thumbnails = 0;
  const double listed = residentMiB();
  const double heapListed = heapInUseMiB();
  double peak = listed;
  int unsettled = 0;
  for (double value = 0;; value += vertical->get_page_size() / 2) {
    vertical->set_value(std::min(value, vertical->get_upper() - vertical->get_page_size()));
    if (!pumpUntil([&] { return viewSettled(page); }, 10000)) ++unsettled;
    standIn.requestLog().clear();
    peak = std::max(peak, residentMiB());
    if (value >= vertical->get_upper() - vertical->get_page_size()) break;
  }
  const double scrolled = nowMs() - start;
  pumpUntil([] { return false; }, 500);
  const double final = residentMiB();
  const double heapFinal = heapInUseMiB();
  peak = std::max(peak, final);
  const double growth = peak - listed;

  std::printf("\nfirst cards after the listing: median %.1f ms over %d openings (target <= %.0f ms)\n", median,
              openings, kFirstCardsTargetMs);
  std::printf("thumbnails fetched with the first cards shown: %d of %d\n", firstThumbnails, entries);
  std::printf("scrolled through %zu cards in %.0f ms, %d thumbnails fetched on the way, %d steps unsettled\n",
              page.grid().count(), scrolled, watch.thumbnails, unsettled);
  std::printf(
      "resident memory: %.1f MiB before the first listing, %.1f MiB with the first cards, %.1f MiB after "
      "scrolling (peak %.1f)\n",
      baseline, listed, final, peak);
  std::printf("heap in use: %.1f MiB with the first cards, %.1f MiB after scrolling\n", heapListed, heapFinal);
  std::printf("growth since before the first listing: %.1f MiB (peak %.1f MiB)\n", final - baseline, peak - baseline);
  std::printf("growth while scrolling through %d entries: %.1f MiB at the end, peak %.1f MiB (target <= %.0f MiB)\n",
              entries, final - listed, growth, kGrowthTargetMiB);
  standIn.stop();
  return median <= kFirstCardsTargetMs && growth <= kGrowthTargetMiB ? 0 : 2;
}

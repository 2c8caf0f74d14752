#include "app/screens/user/upload/publishing_screen.h"

#include <glibmm/main.h>
#include <gtkmm/cssprovider.h>
#include <pangomm/attrlist.h>
#include <pangomm/layout.h>

#include <memory>
#include <utility>

#include "app/constants.h"
#include "app/screens/user/upload/uploading_screen.h"
#include "app/widgets/avatar_details_failed_dialog.h"
#include "engine/json/json_reader.h"
#include "engine/json/json_text.h"
#include "engine/net/http_client.h"
#include "engine/net/percent_encoding.h"
#include "engine/platform/platform.h"
#include "engine/ui/buttons.h"
#include "engine/ui/navigator.h"

namespace vorn {
namespace {

// The size of the bar's title (.m3-title-large) before it is scaled down.
constexpr double kTitleSize = 22;
constexpr int kColumnWidth = 560;

Pango::AttrList sizeAttributes(double pixels) {
  Pango::AttrList attributes;
  auto size = Pango::Attribute::create_attr_size_absolute(static_cast<int>(pixels * PANGO_SCALE));
  attributes.insert(size);
  return attributes;
}

// Fetches the buyer's codes into the shared list, whether or not a page
// still shows them; it holds the list itself so the result has a home.
engine::Task<void> refreshCodes(std::shared_ptr<VrcCodeState> codes) {
  std::vector<VrcCode> fresh = co_await VrcCode::myCodes();
  codes->setCodes(std::move(fresh));
}

}  // namespace

PublishScreen::PublishScreen(VrcCode code)
    : code_(std::move(code)),
      codeController_(Gtk::EntryBuffer::create(code_.code)),
      root_(Gtk::ORIENTATION_VERTICAL),
      column_(Gtk::ORIENTATION_VERTICAL, 16),
      codeField_(code_.code, codeController_, "Code"),
      image_(code_.avatar.id, false),
      terms_(Gtk::ORIENTATION_HORIZONTAL),
      agree_("You agree to Vrchats "),
      uploaded_("Avatar has been uploaded") {
  // The title shrinks to the bar's width instead of widening the window.
  // It fills the bar's free width, so its allocation is the room to fit.
  Gtk::Label& title = appBar_.titleLabel();
  title.set_halign(Gtk::ALIGN_FILL);
  title.set_ellipsize(Pango::ELLIPSIZE_END);
  title.signal_size_allocate().connect([this](Gtk::Allocation& allocation) { fitTitle(allocation.get_width()); });

  image_.set_hexpand(true);
  imageCard_.add(image_);

  agree_.signal_toggled().connect([this] {
    agreed_ = agree_.get_active();
    requestRedraw();
  });
  engine::styleTextButton(termsButton_, "Terms of service");
  auto flat = Gtk::CssProvider::create();
  flat->load_from_data("button { padding: 0; margin: 0; min-height: 0; min-width: 0; }");
  termsButton_.get_style_context()->add_provider(flat, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  if (auto* label = dynamic_cast<Gtk::Label*>(termsButton_.get_child())) {
    Pango::AttrList underlined;
    auto line = Pango::Attribute::create_attr_underline(Pango::UNDERLINE_SINGLE);
    underlined.insert(line);
    label->set_attributes(underlined);
  }
  // Neither awaited nor examined: the browser is the desktop's business.
  termsButton_.signal_clicked().connect(
      [] { engine::Platform::instance().urlOpener().open(settings().vrcTermsUrl).detach(); });
  terms_.pack_start(agree_, Gtk::PACK_SHRINK);
  terms_.pack_start(termsButton_, Gtk::PACK_SHRINK);

  engine::styleElevatedButton(start_, "Start upload");
  start_.set_hexpand(true);
  start_.set_sensitive(false);
  start_.signal_clicked().connect([this] { startUpload(); });

  uploaded_.get_style_context()->add_class("m3-title-medium");

  // A readable width: the picture stays a picture, not a wall.
  column_.set_size_request(kColumnWidth, -1);
  column_.set_halign(Gtk::ALIGN_CENTER);
  column_.set_margin_top(16);
  column_.set_margin_bottom(16);
  column_.pack_start(codeField_, Gtk::PACK_SHRINK);
  column_.pack_start(imageCard_, Gtk::PACK_SHRINK);
  column_.pack_start(terms_, Gtk::PACK_SHRINK);
  column_.pack_start(start_, Gtk::PACK_SHRINK);
  column_.pack_start(uploaded_, Gtk::PACK_SHRINK);

  spinner_.set_size_request(48, 48);
  spinner_.set_halign(Gtk::ALIGN_CENTER);
  spinner_.set_valign(Gtk::ALIGN_CENTER);
  spinner_.start();
  scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll_.add(column_);
  overlay_.add(scroll_);
  overlay_.add_overlay(spinner_);
  // The column stays usable while the indicator turns above it.
  overlay_.set_overlay_pass_through(spinner_, true);
  overlay_.set_vexpand(true);

  root_.pack_start(appBar_, Gtk::PACK_SHRINK);
  root_.pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  root_.show_all();
}

void PublishScreen::initState() {
  codes_ = vrcCodeStateProvider().watch([this] { requestRedraw(); });
  tasks().spawn(getAvatarDetails());
}

void PublishScreen::redraw() {
  const std::optional<VrcCode> entry = codes_->find(code_.code);
  if (!entry) {
    closeSoon();
    return;
  }
  const std::string title = entry->avatar.name + " by " + creator_;
  if (title != fittedTitle_) {
    appBar_.setTitle(title);
    fittedTitle_ = title;
    fittedWidth_ = -1;
    fitTitle(appBar_.titleLabel().get_allocated_width());
  }
  codeField_.setCopiedText(entry->code);

  const bool unused = !entry->used;
  terms_.set_visible(unused);
  start_.set_visible(unused);
  uploaded_.set_visible(!unused);
  if (agree_.get_active() != agreed_) agree_.set_active(agreed_);
  start_.set_sensitive(agreed_);
  spinner_.set_visible(loading_);
}

// Leaving hands the upload page the codes' current state.
void PublishScreen::dispose() { refreshCodes(codes_.handle()).detach(); }

engine::Task<void> PublishScreen::getAvatarDetails() {
  // A path would resolve "." and ".." to another address: refused here,
  // as an unknown code would be.
  if (engine::isDotSegment(code_.code)) {
    showAvatarDetailsFailed(*this);
    co_return;
  }
  // No session and no header of ours: the summary is public.
  const engine::HttpResponse response = co_await engine::HttpClient::shared().send(
      engine::HttpRequest::get(settings().apiBase + "/link/avatar/" + engine::encodePathSegment(code_.code)));
  if (response.status != 200) {
    showAvatarDetailsFailed(*this);
    co_return;
  }
  // A summary without a text creator leaves the page loading.
  const engine::Json summary = engine::parseJson(response.text());
  creator_ = engine::JsonReader(summary).object("avatar").string("creator");
  loading_ = false;
  requestRedraw();
}

void PublishScreen::startUpload() {
  if (!agreed_) return;
  navigator()->push(std::make_unique<UploadingScreen>(code_.avatar.name, code_.avatar.id, code_));
}

void PublishScreen::closeSoon() {
  if (closing_) return;
  closing_ = true;
  keepConnection(Glib::signal_idle().connect([this] {
    engine::Navigator* shownBy = navigator();
    if (mounted() && shownBy != nullptr && shownBy->top() == this) shownBy->pop();
    closing_ = false;
    return false;
  }));
}

void PublishScreen::fitTitle(int width) {
  if (width <= 1 || width == fittedWidth_) return;
  fittedWidth_ = width;
  Gtk::Label& title = appBar_.titleLabel();
  Glib::RefPtr<Pango::Layout> layout = title.create_pango_layout(title.get_text());
  Pango::AttrList full = sizeAttributes(kTitleSize);
  layout->set_attributes(full);
  int natural = 0;
  int height = 0;
  layout->get_pixel_size(natural, height);
  // A few pixels of room, so rounding never pushes the text into its ellipsis.
  const double scale = natural + 4 <= width ? 1.0 : static_cast<double>(width - 4) / natural;
  Pango::AttrList scaled = sizeAttributes(kTitleSize * (scale > 0 ? scale : 1.0));
  title.set_attributes(scaled);
}

}  // namespace vorn

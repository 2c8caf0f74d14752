#include "app/screens/creator/avatars/edit_avatar_screen.h"

#include <gdkmm/pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/switch.h>

#include <array>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/widgets/crafted_images.h"
#include "app/widgets/crafted_webp.h"
#include "app/widgets/widget_host_page.h"
#include "creator_avatars_fixture.h"
#include "engine/net/http_client.h"

namespace vorn::test {
namespace {

class AvatarEditTest : public CreatorAvatarsTest {
 public:
  // Reached by the table's edit steps.
  using ScreenTest::entry;
  using ScreenTest::press;
  bool findEntryShown(const std::string& name) { return findEntry(window(), name) != nullptr; }

  // Lists the creator's records and opens the edit page for one of them,
  // over a plain page, as the avatars page would.
  AvatarEditScreen& open(std::int64_t id) {
    std::vector<Avatar> listed = runToEnd(Avatar::getMyAvatars());
    for (Avatar& avatar : listed) {
      if (avatar.id == id) record_ = std::make_shared<Avatar>(std::move(avatar));
    }
    if (!record_) throw std::runtime_error("no record " + std::to_string(id));
    show(std::make_unique<WidgetHostPage>());
    page_ = show(std::make_unique<AvatarEditScreen>(record_, [this] { ++saved_; }));
    settle(page_->widget());
    drainPending();
    return *page_;
  }

  void setVariants(std::int64_t id, const std::string& json) {
    standIn_.state().avatars.at(id).variants = nlohmann::ordered_json::parse(json);
  }

  std::vector<standin::RecordedRequest> saves() { return requestsTo("api", "POST", "/avatars"); }
  std::vector<standin::RecordedRequest> uploads(std::int64_t id) {
    return requestsTo("api", "POST", "/portal/upload/thumbnail/" + std::to_string(id));
  }

  void save() {
    const std::size_t before = saves().size();
    press("Save avatar details");
    ASSERT_TRUE(runUntil([&] { return saves().size() == before + 1; }));
    drainPending();
  }
  bool pageClosed() { return navigator().depth() == 1; }

  Gtk::Switch& allVariants(const std::string& title) {
    auto* found = dynamic_cast<Gtk::Switch*>(
        findByAccessibleName(window(), title + ": Trigger on every product variant?", Visibility::all));
    if (found == nullptr) throw std::runtime_error("no switch for " + title);
    return *found;
  }
  Gtk::CheckButton& tagBox(const std::string& label) {
    auto* found = dynamic_cast<Gtk::CheckButton*>(findByText(window(), label));
    if (found == nullptr) throw std::runtime_error("no box " + label);
    return *found;
  }
  Gtk::ComboBoxText& platformBox() {
    for (Gtk::Widget* named : findAllByAccessibleName(window(), "Selected platform")) {
      if (auto* found = dynamic_cast<Gtk::ComboBoxText*>(named)) return *found;
    }
    throw std::runtime_error("no platform drop-down");
  }
  std::vector<std::string> variantTexts(std::size_t store) {
    std::vector<std::string> texts;
    for (const auto& controller : page_->store(store).variants) texts.push_back(controller->get_text());
    return texts;
  }

  // A PNG of the given size, written under the test's folder.
  std::string writePng(int width, int height, guint32 colour) {
    Glib::RefPtr<Gdk::Pixbuf> image = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, width, height);
    image->fill(colour);
    const std::string path = folder_.path() + "/pick-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    image->save(path, "png");
    return path;
  }

  std::shared_ptr<Avatar> record_;
  AvatarEditScreen* page_ = nullptr;
  int saved_ = 0;
};

TEST_F(AvatarEditTest, TheFormStartsFromTheRecord) {
  open(103);
  EXPECT_NE(findByText(window(), "Editing Avatar Cinder Drake"), nullptr);
  EXPECT_EQ(entry("Name").get_text(), "Cinder Drake");
  EXPECT_EQ(entry("Store page url").get_text(), record_->url);
  EXPECT_EQ(platformBox().get_active_text(), "Multiplatform");
  EXPECT_TRUE(tagBox("Extreme Horror").get_active());
  EXPECT_TRUE(tagBox("Excessive Gore").get_active());
  for (const char* off : {"Sexually Suggestive", "Adult Language and Themes", "Graphic Violence"}) {
    EXPECT_FALSE(tagBox(off).get_active()) << off;
  }
  EXPECT_NE(findByText(window(), " Having a page url will result in the avatar appearing in the discovery tab"),
            nullptr);
  EXPECT_NE(findByText(window(), "Upload Thumbnail"), nullptr);
  EXPECT_NE(findByText(window(), "will apply immediatly"), nullptr);
  // The sections start folded.
  for (const char* title : {"Gumroad", "Shopify", "Jinxxy"}) EXPECT_NE(findByText(window(), title), nullptr);
  EXPECT_EQ(findEntry(window(), "Gumroad Id"), nullptr);
  press("Jinxxy");
  ASSERT_TRUE(runUntil([&] { return findEntry(window(), "Jinxxy Id") != nullptr; }));
  EXPECT_EQ(entry("Jinxxy Id").get_text(), "cinder");
  EXPECT_EQ(entry("Jinxxy variant 1").get_text(), "Full");
}

TEST_F(AvatarEditTest, EachStoreStartsFromItsOwnVariants) {
  struct Case {
    std::string variants;
    std::array<bool, 3> allVariants;
    std::array<std::vector<std::string>, 3> fields;
  };
  const std::vector<Case> cases = {
      {R"({"jinxxy":["Basic","Deluxe"]})", {false, false, false}, {{{}, {}, {"Basic", "Deluxe"}}}},
      {R"({"gumroad":["default"]})", {true, false, false}, {{{"default"}, {}, {}}}},
      {R"({"gumroad":["default","Extra"],"shopify":["Default"]})",
       {false, false, false},
       {{{"default", "Extra"}, {"Default"}, {}}}},
      {R"({"shopify":[],"jinxxy":["default"],"patreon":["default"]})", {false, false, true}, {{{}, {}, {"default"}}}},
      {R"({})", {false, false, false}, {{{}, {}, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variants);
    setVariants(102, c.variants);
    newWindow();
    record_.reset();
    open(102);
    for (std::size_t store = 0; store < 3; ++store) {
      EXPECT_EQ(page_->store(store).allVariants, c.allVariants[store]) << store;
      EXPECT_EQ(variantTexts(store), c.fields[store]) << store;
    }
  }
}

TEST_F(AvatarEditTest, SwitchingOffShowsTheHiddenDefaultField) {
  open(101);
  press("Gumroad");
  Gtk::Switch& everyVariant = allVariants("Gumroad");
  ASSERT_TRUE(runUntil([&] { return everyVariant.get_mapped(); }));
  EXPECT_TRUE(everyVariant.get_active());
  EXPECT_EQ(findEntry(window(), "Gumroad variant 1"), nullptr);  // hidden while on
  everyVariant.set_active(false);
  ASSERT_TRUE(runUntil([&] { return findEntry(window(), "Gumroad variant 1") != nullptr; }));
  EXPECT_EQ(entry("Gumroad variant 1").get_text(), "default");
  EXPECT_NE(findByText(window(), "Variants:"), nullptr);
}

TEST_F(AvatarEditTest, SavesTheFormByteForByte) {
  struct Case {
    std::string name;
    std::int64_t id;
    std::string variants;  // the record's variants before the page opens
    std::function<void(AvatarEditTest&)> edit;
    std::string body;
  };
  const std::string url = "http://127.0.0.1:8793/store/";
  const std::vector<Case> cases = {
      {"unchanged: the missing store keys are added", 102, R"({"shopify":["Quest","Quest Deluxe"]})",
       [](AvatarEditTest&) {},
       R"({"id":102,"name":"Pixel Moth","shopify":"pixel-moth","gumroad":"","jinxxy":"","url":"","platform":1,)"
       R"("variants":{"shopify":["Quest","Quest Deluxe"],"gumroad":[],"jinxxy":[]},"tags":[]})"},
      {"a switch on saves default whatever the fields hold", 102, R"({"shopify":["Quest","Quest Deluxe"]})",
       [](AvatarEditTest& t) {
         t.press("Shopify");
         t.allVariants("Shopify").set_active(true);
       },
       R"({"id":102,"name":"Pixel Moth","shopify":"pixel-moth","gumroad":"","jinxxy":"","url":"","platform":1,)"
       R"("variants":{"shopify":["default"],"gumroad":[],"jinxxy":[]},"tags":[]})"},
      {"empty fields are dropped, texts go as typed", 101, R"({"gumroad":["default"],"patreon":["Tier 1"]})",
       [](AvatarEditTest& t) {
         typeInto(t.entry("Name"), "  Aurora Fox 2 ");
         typeInto(t.entry("Store page url"), "");
         t.press("Jinxxy");
         ASSERT_TRUE(runUntil([&] { return t.findEntryShown("Jinxxy Id"); }));
         typeInto(t.entry("Jinxxy Id"), "aurora-jx");
         for (int i = 0; i < 3; ++i) t.press("Add Jinxxy variant");
         ASSERT_TRUE(runUntil([&] { return t.findEntryShown("Jinxxy variant 3"); }));
         typeInto(t.entry("Jinxxy variant 2"), "Full Pack");
         t.press("Gumroad");
         t.allVariants("Gumroad").set_active(false);
         ASSERT_TRUE(runUntil([&] { return t.findEntryShown("Gumroad variant 1"); }));
         typeInto(t.entry("Gumroad variant 1"), "");
       },
       R"({"id":101,"name":"  Aurora Fox 2 ","shopify":"","gumroad":"aurora-fox","jinxxy":"aurora-jx","url":"",)"
       R"("platform":0,"variants":{"gumroad":[],"patreon":["Tier 1"],"shopify":[],"jinxxy":["Full Pack"]},)"
       R"("tags":["content_violence"]})"},
      {"a removed field is not saved; tags in the order chosen", 103,
       R"({"gumroad":["default"],"jinxxy":["Full","Lite"]})",
       [](AvatarEditTest& t) {
         t.press("Jinxxy");
         ASSERT_TRUE(runUntil([&] { return t.findEntryShown("Jinxxy variant 2"); }));
         t.press("Remove Jinxxy variant 1");
         ASSERT_TRUE(runUntil([&] { return !t.findEntryShown("Jinxxy variant 2"); }));
         t.tagBox("Excessive Gore").set_active(false);
         t.tagBox("Sexually Suggestive").set_active(true);
         t.tagBox("Excessive Gore").set_active(true);
       },
       R"({"id":103,"name":"Cinder Drake","shopify":"","gumroad":"cinder-drake","jinxxy":"cinder",)"
       R"("url":"http://127.0.0.1:8793/store/cinder-drake","platform":2,)"
       R"("variants":{"gumroad":["default"],"jinxxy":["Lite"],"shopify":[]},)"
       R"("tags":["content_horror","content_sex","content_gore"]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setVariants(c.id, c.variants);
    newWindow();
    record_.reset();
    saved_ = 0;
    open(c.id);
    c.edit(*this);
    drainPending();
    save();
    const standin::RecordedRequest sent = saves().back();
    EXPECT_EQ(sent.body, c.body);
    EXPECT_EQ(sent.headers.at("content-type"), kJsonOnTheWire);
    EXPECT_EQ(sent.headers.at("x-api-session"), User::instance().session);
    ASSERT_TRUE(runUntil([&] { return saved_ == 1 && pageClosed(); }));
    EXPECT_EQ(engine::writeJson(record_->toJson()), c.body);
  }
}

TEST_F(AvatarEditTest, EnterInTheNameOrUrlSaves) {
  for (const char* label : {"Name", "Store page url"}) {
    SCOPED_TRACE(label);
    newWindow();
    record_.reset();
    saved_ = 0;
    open(102);
    const std::size_t before = saves().size();
    entry(label).grab_focus();
    sendKey(window(), GDK_KEY_Return);
    ASSERT_TRUE(runUntil([&] { return saved_ == 1 && pageClosed(); }));
    EXPECT_EQ(saves().size(), before + 1);
  }
}

TEST_F(AvatarEditTest, ARefusedSaveKeepsThePageOpen) {
  open(102);
  typeInto(entry("Name"), "Renamed");
  for (int status : {400, 0}) {
    SCOPED_TRACE(status);
    standIn_.faults().clear();
    injectFault("api", "POST", "/avatars", status, "", status == 0);
    save();
    drainPending();
    EXPECT_EQ(saved_, 0);
    EXPECT_FALSE(pageClosed());
    EXPECT_EQ(entry("Name").get_text(), "Renamed");
  }
  EXPECT_EQ(standIn_.state().avatars.at(102).name, "Pixel Moth");
}

TEST_F(AvatarEditTest, TheTitleFollowsTheTypingAndTheRecordOnlyTheSave) {
  open(101);
  typeInto(entry("Name"), "Aurora");
  ASSERT_TRUE(waitForText("Editing Avatar Aurora"));
  typeInto(entry("Name"), "Aurora Vixen");
  ASSERT_TRUE(waitForText("Editing Avatar Aurora Vixen"));
  EXPECT_EQ(page_->avatarName(), "Aurora Vixen");
  EXPECT_EQ(record_->name, "Aurora Fox");
  ASSERT_TRUE(navigator().maybePop());
  drainPending();
  EXPECT_EQ(record_->name, "Aurora Fox");
  EXPECT_TRUE(saves().empty());
}

TEST_F(AvatarEditTest, PlatformAndTagsChangeTheRecordAtOnce) {
  open(101);
  platformBox().set_active_text("Multiplatform");
  EXPECT_EQ(record_->platform, PlatformType::Multiplatform);
  tagBox("Extreme Horror").set_active(true);
  tagBox("Sexually Suggestive").set_active(true);
  EXPECT_EQ(record_->tags,
            (std::vector<AvatarTags>{AvatarTags::graphicViolence, AvatarTags::horror, AvatarTags::nsfw}));
  tagBox("Graphic Violence").set_active(false);
  EXPECT_EQ(record_->tags, (std::vector<AvatarTags>{AvatarTags::horror, AvatarTags::nsfw}));

  // Left without saving: the record keeps them, and a new page shows them.
  ASSERT_TRUE(navigator().maybePop());
  drainPending();
  EXPECT_TRUE(saves().empty());
  page_ = show(std::make_unique<AvatarEditScreen>(record_, [] {}));
  settle(page_->widget());
  drainPending();
  EXPECT_EQ(platformBox().get_active_text(), "Multiplatform");
  EXPECT_TRUE(tagBox("Extreme Horror").get_active());
  EXPECT_FALSE(tagBox("Graphic Violence").get_active());
}

TEST_F(AvatarEditTest, AThumbnailOfAnotherSizeIsRefused) {
  open(101);
  for (auto [width, height] : {std::pair{1200, 901}, std::pair{900, 1200}, std::pair{600, 450}}) {
    SCOPED_TRACE(width);
    chooser_->queueAnswer(writePng(width, height, 0x00ff00ff));
    press("Upload Thumbnail");
    ASSERT_TRUE(waitForText("Image error"));
    EXPECT_NE(findByText(window(), "Image needs to be 1200 pixels wide by 900 pixel high"), nullptr);
    ASSERT_TRUE(navigator().maybePop());  // closes the dialog
    ASSERT_TRUE(runUntil([&] { return navigator().openDialogs() == 0; }));
  }
  EXPECT_TRUE(uploads(101).empty());
  EXPECT_FALSE(page_->uploading());
  ASSERT_EQ(chooser_->requests().size(), 3u);
  EXPECT_EQ(chooser_->requests()[0].kind, engine::ScriptedFileChooser::Request::Kind::file);
  EXPECT_EQ(chooser_->requests()[0].title, "Thumbnail (1200x900)");
  EXPECT_EQ(chooser_->requests()[0].extensions, std::vector<std::string>{"png"});
}

TEST_F(AvatarEditTest, CancelledOrUnreadableChoicesDoNothing) {
  open(101);
  chooser_->queueAnswer(std::nullopt);
  press("Upload Thumbnail");
  const std::string notAnImage = folder_.path() + "/notes.png";
  std::ofstream(notAnImage) << "not a picture";
  chooser_->queueAnswer(notAnImage);
  press("Upload Thumbnail");
  ASSERT_TRUE(runUntil([&] { return chooser_->requests().size() == 2 && chooser_->unusedAnswers() == 0; }));
  drainPending();
  EXPECT_EQ(navigator().openDialogs(), 0u);
  EXPECT_TRUE(uploads(101).empty());
  EXPECT_FALSE(page_->uploading());
}

TEST_F(AvatarEditTest, AChosenFileIsReadWithTheThumbnailDecoderAndItsLimits) {
  // Each would pass for 1200 x 900 with the desktop's loaders: an SVG, and
  // a BMP, read by loaders that network thumbnails never reach; a PNG
  // that declares a size beyond the limit is refused before its pixels.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"vector.png", R"(<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="900"/>)"},
      {"bitmap.png", pictureAs("bmp", 1200, 900)},
      {"huge.png", pngDeclaring(20000, 20000)},
  };
  open(101);
  for (const auto& [name, bytes] : files) {
    const std::string path = folder_.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    chooser_->queueAnswer(path);
    press("Upload Thumbnail");
  }
  ASSERT_TRUE(runUntil([&] { return chooser_->requests().size() == files.size() && chooser_->unusedAnswers() == 0; }));
  // A WebP of the right size is read like the PNG it stands beside.
  const std::string webp = folder_.path() + "/thumbnail.webp.png";
  std::ofstream(webp, std::ios::binary) << webpStill(1200, 900);
  chooser_->queueAnswer(webp);
  press("Upload Thumbnail");
  ASSERT_TRUE(runUntil([&] { return !uploads(101).empty(); }));
  EXPECT_EQ(uploads(101).size(), 1u);
  EXPECT_EQ(navigator().openDialogs(), 0u);
}

TEST_F(AvatarEditTest, ANewThumbnailIsUploadedAndShownFromTheCdn) {
  open(101);
  ASSERT_TRUE(runUntil([&] { return page_->image().state() == AvatarImage::State::image; }));
  const std::string path = writePng(1200, 900, 0x11aa33ff);
  const std::string png = fileText(path);
  chooser_->queueAnswer(path);
  press("Upload Thumbnail");
  ASSERT_TRUE(runUntil([&] { return page_->uploading(); }));
  ASSERT_TRUE(runUntil([&] { return !page_->uploading(); }));

  // The service took the picture.
  ASSERT_EQ(uploads(101).size(), 1u);
  const standin::RecordedRequest sent = uploads(101).front();
  EXPECT_EQ(sent.headers.at("x-api-session"), User::instance().session);
  EXPECT_EQ(sent.headers.at("content-type").rfind("multipart/form-data; boundary=", 0), 0u);
  // One file part, without a file name.
  EXPECT_NE(sent.body.find("\r\nContent-Disposition: form-data; name=\"thumbnail\"\r\n"
                           "Content-Type: image/png\r\n\r\n" +
                           png + "\r\n--"),
            std::string::npos);
  EXPECT_EQ(standIn_.state().avatars.at(101).thumbnailPng, png);

  // Shown with a time stamp first, then from the plain address, fetched anew.
  EXPECT_NE(page_->image().address().find("?timestamp="), std::string::npos);
  const std::string plain = AvatarImage::addressFor(101, false, 0);
  ASSERT_TRUE(runUntil([&] { return page_->image().address() == plain; }));
  ASSERT_TRUE(runUntil([&] { return page_->image().state() == AvatarImage::State::image; }));
  std::vector<standin::RecordedRequest> fetched = AccountTest::requestsTo("cdn");
  ASSERT_FALSE(fetched.empty());
  EXPECT_EQ(fetched.back().path, "/uploader/avatar/101/thumbnail.png");
  EXPECT_EQ(fetched.back().query, "");
  EXPECT_GE(fetched.size(), 3u);  // before, with the stamp, and plain after
}

TEST_F(AvatarEditTest, AThumbnailIsSentEvenWhenThePageIsLeft) {
  open(102);
  const std::string path = writePng(1200, 900, 0x3344ffff);
  chooser_->queueAnswer(path);
  press("Upload Thumbnail");
  ASSERT_TRUE(runUntil([&] { return page_->uploading(); }));
  ASSERT_TRUE(navigator().maybePop());
  ASSERT_TRUE(runUntil([&] { return standIn_.state().avatars.at(102).thumbnailPng == fileText(path); }));
  drainPending();
  EXPECT_EQ(uploads(102).size(), 1u);
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

// A save whose answer comes while another page covers the edit page leaves
// the covering page alone; the edit page goes once it is on top again.
TEST_F(AvatarEditTest, ASaveAnsweredWhileCoveredClosesOnlyTheEditPage) {
  open(102);
  typeInto(entry("Name"), "Renamed");
  standin::Fault held;
  held.service = "api";
  held.method = "POST";
  held.pathPattern = "/avatars";
  held.delayMs = 300;
  standIn_.faults().add(held);
  press("Save avatar details");
  engine::Page* cover = show(std::make_unique<WidgetHostPage>());
  ASSERT_TRUE(runUntil([&] { return saves().size() == 1; }));
  // A probe held as long as the save is answered after it.
  runToEnd(engine::HttpClient::shared().send(engine::HttpRequest::post(settings().apiBase + "/avatars")));
  drainPending();
  EXPECT_EQ(standIn_.state().avatars.at(102).name, "Renamed");
  EXPECT_EQ(navigator().top(), cover);
  EXPECT_EQ(saved_, 0);

  navigator().pop();
  ASSERT_TRUE(runUntil([&] { return pageClosed(); }));
  EXPECT_EQ(saved_, 1);
}

}  // namespace
}  // namespace vorn::test

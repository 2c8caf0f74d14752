// Where the engine looks for the application library, and what it says when
// it finds none.
#include "engine/embedding/application_library.h"

#include <dlfcn.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <gmodule.h>
#include <gtest/gtest.h>
#include <pango/pango.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_environment.h"

namespace vorn::engine {
namespace {

TEST(ApplicationLibraryTest, LooksBesideTheProgramThenInTheSiblingLibFolder) {
  EXPECT_EQ(ApplicationLibrary::candidatePaths("/opt/vorn/bin"),
            (std::vector<std::string>{"/opt/vorn/bin/lib/libvorn_app.so", "/opt/vorn/bin/../lib/libvorn_app.so"}));
}

TEST(ApplicationLibraryTest, FallsBackToTheEngineLibraryFolder) {
  EXPECT_EQ(ApplicationLibrary::candidatePaths("/usr/bin", "/usr/lib/x86_64-linux-gnu"),
            (std::vector<std::string>{"/usr/bin/lib/libvorn_app.so", "/usr/bin/../lib/libvorn_app.so",
                                      "/usr/lib/x86_64-linux-gnu/libvorn_app.so"}));
  // No second look at a folder already in the list.
  EXPECT_EQ(ApplicationLibrary::candidatePaths("/usr/bin", "/usr/bin/../lib").size(), 2u);
}

TEST(ApplicationLibraryTest, UnknownProgramFolderMeansTheWorkingFolder) {
  EXPECT_EQ(ApplicationLibrary::candidatePaths("").front(), "./lib/libvorn_app.so");
}

TEST(ApplicationLibraryTest, KnowsTheFoldersOfProgramAndEngine) {
  // The loader may name the engine's folder through the run path ("bin/../lib").
  auto canonical = [](const std::string& path) { return std::filesystem::weakly_canonical(path).string(); };
  EXPECT_EQ(canonical(ApplicationLibrary::programDirectory()), canonical(test::binaryPath("bin")));
  EXPECT_EQ(canonical(ApplicationLibrary::engineDirectory()), canonical(test::binaryPath("lib")));
}

class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char* path = g_dir_make_tmp("vorn-library-XXXXXX", nullptr);
    ASSERT_NE(path, nullptr);
    root_ = path;
    g_free(path);
    g_mkdir_with_parents((root_ + "/bin/lib").c_str(), 0700);
    g_mkdir_with_parents((root_ + "/lib").c_str(), 0700);
  }
  void TearDown() override {
    for (const char* file : {"/bin/lib/libvorn_app.so", "/lib/libvorn_app.so"}) g_remove((root_ + file).c_str());
    for (const char* folder : {"/bin/lib", "/bin", "/lib", ""}) g_rmdir((root_ + folder).c_str());
  }

  std::string root_;
};

TEST_F(ScratchFolder, NoLibraryAnywhereNamesEveryPlaceTried) {
  const auto library = ApplicationLibrary::load(root_ + "/bin");
  EXPECT_FALSE(library.loaded());
  EXPECT_EQ(library.entry(), nullptr);
  EXPECT_TRUE(library.firstFrameFonts().empty());
  EXPECT_EQ(library.error(),
            root_ + "/bin/lib/libvorn_app.so: not found\n" + root_ + "/bin/../lib/libvorn_app.so: not found");
}

TEST_F(ScratchFolder, AFileThatIsNoLibraryIsReportedNotLoaded) {
  ASSERT_TRUE(g_file_set_contents((root_ + "/bin/lib/libvorn_app.so").c_str(), "not a library", -1, nullptr));
  const auto library = ApplicationLibrary::load(root_ + "/bin");
  EXPECT_FALSE(library.loaded());
  EXPECT_NE(library.error().find(root_ + "/bin/lib/libvorn_app.so: "), std::string::npos) << library.error();
  EXPECT_EQ(library.error().find(": not found\n" + root_ + "/bin/../lib"), std::string::npos);
}

TEST_F(ScratchFolder, ALibraryWithoutTheEntryIsSkipped) {
  // GLib's module library: a real library without the app's entry.
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&g_module_supported), &info), 0);
  gchar* bytes = nullptr;
  gsize size = 0;
  ASSERT_TRUE(g_file_get_contents(info.dli_fname, &bytes, &size, nullptr));
  ASSERT_TRUE(g_file_set_contents((root_ + "/lib/libvorn_app.so").c_str(), bytes, static_cast<gssize>(size), nullptr));
  g_free(bytes);
  const auto library = ApplicationLibrary::load(root_ + "/bin");
  EXPECT_FALSE(library.loaded());
  EXPECT_NE(library.error().find("libvorn_app.so: no vorn_app_entry"), std::string::npos) << library.error();
}

TEST(ApplicationLibraryTest, LoadsTheBuiltAppLibraryAndFindsItsEntry) {
  const std::string built = test::binaryPath("lib/libvorn_app.so");
  if (!g_file_test(built.c_str(), G_FILE_TEST_EXISTS)) GTEST_SKIP() << "libvorn_app.so not built";
  const auto library = ApplicationLibrary::load(test::binaryPath("bin"));
  ASSERT_TRUE(library.loaded()) << library.error();
  EXPECT_NE(library.entry(), nullptr);
  EXPECT_EQ(library.path(), test::binaryPath("bin/../lib/libvorn_app.so"));
  // It names the fonts of its first frame, each with a size in pixels.
  const std::vector<std::string> fonts = library.firstFrameFonts();
  EXPECT_FALSE(fonts.empty());
  for (const std::string& font : fonts) {
    PangoFontDescription* description = pango_font_description_from_string(font.c_str());
    EXPECT_TRUE(pango_font_description_get_size_is_absolute(description)) << font;
    pango_font_description_free(description);
  }
}

}  // namespace
}  // namespace vorn::engine

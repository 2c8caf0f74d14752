/*
 * Checks how the app recognises a Flatpak sandbox and translates paths and launches for the host.
 * The fixture replaces the surroundings through FlatpakSandbox::Options: a map for the
 * environment, a marker file in a temporary folder and a made-up document mount. Paths under that
 * mount are resolved by asking a FakeDocumentPortal over its bus name, so hostPath() is run to its
 * end with runToEnd(), while the other answers come back directly. Launches are checked on
 * ScriptedSandbox, which is told whether it is inside.
 */
#include "engine/platform/flatpak_sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "doubles/fake_document_portal.h"
#include "doubles/scripted_sandbox.h"
#include "support/pump.h"
#include "temporary_folder.h"

namespace vorn::engine {
namespace {

using test::runToEnd;

class FlatpakSandboxTest : public ::testing::Test {
 protected:
  // A sandbox that reads only the test's variables and marker file.
  FlatpakSandbox::Options options(std::map<std::string, std::string> variables = {}) {
    FlatpakSandbox::Options result;
    result.markerFile = folder_ / ".flatpak-info";
    // The map is captured by value because the function outlives this call. A name missing from it
    // gives nullopt and never falls back to the real environment, so the tests behave alike inside
    // and outside a sandbox.
    result.environment = [variables](const std::string& name) -> std::optional<std::string> {
      const auto found = variables.find(name);
      if (found == variables.end()) return std::nullopt;
      return found->second;
    };
    result.documentMounts = {documents()};
    return result;
  }

  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // sandbox is made to read it.
  void writeMarker(const std::string& text) { std::ofstream(folder_ / ".flatpak-info") << text; }
  std::string documents() const { return folder_ / "doc"; }

  test::TemporaryFolder folder_;
};

TEST_F(FlatpakSandboxTest, KnowsItIsSandboxedByTheVariableOrTheMarker) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> variables;
    std::optional<std::string> marker;
    // Empty when the case is not to count as sandboxed. A marker file that exists but yields no
    // name falls under this too.
    std::string appId;
  };
  const std::vector<Case> cases = {
      {"neither", {}, std::nullopt, ""},
      {"variable", {{"FLATPAK_ID", "app.vorn.Uploader"}}, std::nullopt, "app.vorn.Uploader"},
      {"marker",
       {},
       "[Application]\nname=app.vorn.Uploader\nruntime=runtime/org.gnome.Platform/x86_64/49\n",
       "app.vorn.Uploader"},
      {"variable before marker",
       {{"FLATPAK_ID", "app.vorn.Other"}},
       "[Application]\nname=app.vorn.Uploader\n",
       "app.vorn.Other"},
      {"marker without a name", {}, "[Instance]\ninstance-id=1\n", ""},
      {"unreadable marker", {}, "not a key file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, so a marker left by an earlier case would decide the next.
    // Removing a file that is not there is no error.
    std::filesystem::remove(folder_ / ".flatpak-info");
    if (c.marker) writeMarker(*c.marker);
    FlatpakSandbox sandbox(options(c.variables));
    EXPECT_EQ(sandbox.sandboxed(), !c.appId.empty());
    EXPECT_EQ(sandbox.appId(), c.appId);
  }
}

// The path is put together from both variables: HOME, then .var/app, the app's id and cache.
TEST_F(FlatpakSandboxTest, TheCacheFolderIsTheOneTheHostSeesAtTheSamePath) {
  FlatpakSandbox sandbox(options({{"FLATPAK_ID", "app.vorn.Uploader"}, {"HOME", "/home/deck"}}));
  EXPECT_EQ(sandbox.hostVisibleCacheDirectory(), "/home/deck/.var/app/app.vorn.Uploader/cache");
}

TEST_F(FlatpakSandboxTest, HostProgramsGoThroughFlatpakSpawnOnlyInASandbox) {
  const Launch editor{"/home/deck/Unity/Hub/Editor/2022.3.22f1/Editor/Unity",
                      {"-projectPath", "-batchmode"},
                      "/home/deck/Projects/Fox"};
  ScriptedSandbox outside(false);
  EXPECT_EQ(outside.onHost(editor), editor);
  ScriptedSandbox inside(true);
  // The program moves into the arguments, behind the options of flatpak-spawn and ahead of its own
  // arguments, whose order stays. The working directory becomes --directory and the launch's own
  // is left empty, because that folder is meant for the host and may not exist inside.
  EXPECT_EQ(inside.onHost(editor),
            (Launch{"flatpak-spawn",
                    {"--host", "--directory=/home/deck/Projects/Fox",
                     "/home/deck/Unity/Hub/Editor/2022.3.22f1/Editor/Unity", "-projectPath", "-batchmode"},
                    ""}));
}

TEST_F(FlatpakSandboxTest, DocumentPortalPathsBecomeHostPaths) {
  FakeDocumentPortal portal;
  portal.setHostPath("3f2a91c0", "/home/deck/Projects/Fox Avatar");
  FlatpakSandbox::Options sandboxOptions = options({{"FLATPAK_ID", "app.vorn.Uploader"}});
  // Sends the questions to the fake instead of the desktop's own portal.
  sandboxOptions.documentsBusName = portal.busName();
  FlatpakSandbox sandbox(sandboxOptions);

  struct Case {
    std::string path;
    std::optional<std::string> host;
    bool asksThePortal;
  };
  // For doc/3f2a91c0/Fox Avatar/Assets the portal is asked about 3f2a91c0 and answers
  // /home/deck/Projects/Fox Avatar. That replaces everything up to and including the document's
  // name, and /Assets is added again. A path with no id or no name after it gives nullopt without
  // a question. The mount must match as a whole folder name, so "doc-elsewhere" is an ordinary
  // path and comes back unchanged.
  const std::vector<Case> cases = {
      // Granted folders and the app's own are the same on both sides.
      {"/home/deck/Unity/Projects/Moth", "/home/deck/Unity/Projects/Moth", false},
      {documents() + "/3f2a91c0/Fox Avatar", "/home/deck/Projects/Fox Avatar", true},
      {documents() + "/3f2a91c0/Fox Avatar/", "/home/deck/Projects/Fox Avatar", true},
      {documents() + "/3f2a91c0/Fox Avatar/Assets", "/home/deck/Projects/Fox Avatar/Assets", true},
      // A document the portal does not know, and paths that name none.
      {documents() + "/77aa0000/Drake", std::nullopt, true},
      {documents() + "/3f2a91c0", std::nullopt, false},
      {documents() + "//Fox Avatar", std::nullopt, false},
      {documents(), std::nullopt, false},
      {documents() + "-elsewhere/3f2a91c0/Fox Avatar", documents() + "-elsewhere/3f2a91c0/Fox Avatar", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The portal's list of calls grows over all cases, so each one compares with the count just
    // before it.
    const std::size_t callsBefore = portal.calls().size();
    EXPECT_EQ(runToEnd(sandbox.hostPath(c.path)), c.host);
    EXPECT_EQ(portal.calls().size(), callsBefore + (c.asksThePortal ? 1 : 0));
  }
  // The first question came from the second row and carried only the document's id, not the path.
  EXPECT_EQ(portal.calls().front(), std::vector<std::string>{"3f2a91c0"});
}

TEST_F(FlatpakSandboxTest, APortalThatCannotTellGivesNoHostPath) {
  FakeDocumentPortal oldPortal(/*withGetHostPaths=*/false);
  // One portal runs but lacks the method for host paths; the other name is one that no service is
  // expected to own. Both must end in nullopt, not in an exception or a guess such as the
  // sandbox's own path.
  for (const std::string& busName : {oldPortal.busName(), std::string("org.vorn.NoDocumentPortal")}) {
    SCOPED_TRACE(busName);
    FlatpakSandbox::Options sandboxOptions = options({{"FLATPAK_ID", "app.vorn.Uploader"}});
    sandboxOptions.documentsBusName = busName;
    FlatpakSandbox sandbox(sandboxOptions);
    EXPECT_EQ(runToEnd(sandbox.hostPath(documents() + "/3f2a91c0/Fox Avatar")), std::nullopt);
  }
}

}  // namespace
}  // namespace vorn::engine

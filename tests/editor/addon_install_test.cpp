// Add-ons: when a download counts, the archive checks that come before any extraction, the
// all-or-nothing placement of an archive's files, and where the command reference is found.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "editor/core/addon_install.h"
#include "editor/core/reference_location.h"
#include "support/ini_file.h"
#include "test_support/temp_dir.h"
#include "test_support/zip_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TTempDir;

using testing_support::MakeZip;
using testing_support::TZipEntry;

// Every regular file below the folder with its bytes.
std::map<std::string, std::string> Tree(const fs::path& folder) {
  // A missing folder gives an empty map, so the "nothing written" checks pass when the target was
  // never created. Keys are paths relative to the folder.
  std::map<std::string, std::string> out;
  if (!fs::exists(folder)) return out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = TTempDir::ReadFile(e.path().string());
  return out;
}

// Only statuses from 200 to 299 with a body of at least one byte count. A 2xx answer with no body,
// a 304, errors and status 0 are all rejected.
TEST(AddOnInstall, OnlyA2xxAnswerWithABodyCounts) {
  struct TCase {
    int status;
    long long bytes;
    bool counts;
  } const cases[] = {{200, 10, true}, {206, 1, true}, {299, 5, true}, {200, 0, false}, {204, 0, false},
                     {304, 10, false}, {404, 120, false}, {500, 30, false}, {0, 10, false}};
  for (const TCase& c : cases) EXPECT_EQ(editor::IsCompleteDownload(c.status, c.bytes), c.counts) << c.status;
}

TEST(AddOnInstall, LocationComesFromTheSettingsAndIsEmptyByDefault) {
  TTempDir dir;
  const std::string ini = (dir.Path() / "oltavo.ini").string();
  // With no settings file there is no location. The stored value has its surrounding spaces
  // trimmed, and AddOnAddress joins the two parts with exactly one slash, whether the slash ends
  // the base or starts the name.
  EXPECT_EQ(editor::AddOnLocation(ini), "");
  ASSERT_TRUE(support::TIniFile(ini).WriteString("AddOns", "Location", " http://127.0.0.1:8080/addons/ "));
  EXPECT_EQ(editor::AddOnLocation(ini), "http://127.0.0.1:8080/addons/");
  EXPECT_EQ(editor::AddOnAddress("http://h/addons/", "x.zip"), "http://h/addons/x.zip");
  EXPECT_EQ(editor::AddOnAddress("http://h/addons", "/x.zip"), "http://h/addons/x.zip");
}

TEST(AddOnInstall, HostileArchivesAreRefusedBeforeAnythingIsWritten) {
  struct TCase {
    const char* name;
    std::vector<TZipEntry> entries;
    const char* fault;
  };
  // Each bad entry comes after a good one, so passing shows that the whole archive is checked
  // before anything is extracted. Only a part of the error message is matched. Two entries try to
  // climb out with "..", one uses a ".", one is absolute, one has a backslash, one is a symlink
  // and one has a newline.
  const TCase cases[] = {
      {"parent", {{"good.html", "g"}, {"../evil.html", "e"}}, "holds an empty"},
      {"deep parent", {{"good.html", "g"}, {"reference/../../evil.html", "e"}}, "holds an empty"},
      {"absolute", {{"good.html", "g"}, {"/tmp/evil.html", "e"}}, "is an absolute path"},
      {"backslash", {{"good.html", "g"}, {"..\\evil.html", "e"}}, "holds a backslash"},
      {"dot part", {{"good.html", "g"}, {"a/./evil.html", "e"}}, "holds an empty"},
      {"symlink", {{"good.html", "g"}, {"link", "/etc/passwd", true}}, "is a symlink"},
      {"control", {{"good.html", "g"}, {"a\nb", "e"}}, "holds a control character"},
      {"empty", {}, "The archive is empty"},
  };
  for (const TCase& c : cases) {
    TTempDir dir;
    const fs::path target = dir.Path() / "Help";
    const std::string zip = MakeZip(dir.Path() / "addon.zip", c.entries);
    const support::Status s = editor::InstallAddOn(zip, target.string());
    ASSERT_FALSE(s.Ok()) << c.name;
    EXPECT_NE(s.Error().Message.find(c.fault), std::string::npos) << c.name << ": " << s.Error().Message;
    EXPECT_TRUE(Tree(target).empty()) << c.name;
    EXPECT_FALSE(fs::exists(dir.Path() / "evil.html")) << c.name;
  }
  // Not an archive at all.
  TTempDir dir;
  // An HTML error page saved under a .zip name is refused, and it is not copied into the folder as
  // a plain file.
  const std::string bogus = dir.WriteFile("bogus.zip", "<html>404 Not Found</html>");
  EXPECT_FALSE(editor::InstallAddOn(bogus, (dir.Path() / "Help").string()).Ok());
  EXPECT_FALSE(fs::exists(dir.Path() / "Help" / "bogus.zip"));
}

TEST(AddOnInstall, ASymlinkInTheTargetFolderIsNotFollowed) {
  TTempDir dir;
  const fs::path target = dir.Path() / "Help", outside = dir.Path() / "outside";
  fs::create_directories(target);
  fs::create_directories(outside);
  // The target already holds "reference" as a link to a folder outside it. The install must fail
  // rather than write through the link.
  fs::create_directory_symlink(outside, target / "reference");
  const std::string zip = MakeZip(dir.Path() / "addon.zip", {{"reference/index.html", "x"}});
  EXPECT_FALSE(editor::InstallAddOn(zip, target.string()).Ok());
  EXPECT_TRUE(Tree(outside).empty());
}

TEST(AddOnInstall, ArchiveFilesReplaceOldOnesWithoutExecuteBits) {
  TTempDir dir;
  const fs::path target = dir.Path() / "Help";
  fs::create_directories(target / "reference");
  dir.WriteFile("Help/reference/index.html", "old index");
  dir.WriteFile("Help/notes.txt", "mine");
  // The "reference/" directory entry makes no file of its own.
  const std::string zip = MakeZip(dir.Path() / "oltavo-reference.zip",
                                  {{"reference/", ""}, {"reference/index.html", "new index"}, {"reference/get.html", "get"}});
  const support::Status s = editor::InstallAddOn(zip, target.string());
  ASSERT_TRUE(s.Ok()) << s.Error().Message;
  // The old index is replaced, while notes.txt, which no archive entry names, is kept.
  EXPECT_EQ(Tree(target), (std::map<std::string, std::string>{
                              {"notes.txt", "mine"}, {"reference/index.html", "new index"}, {"reference/get.html", "get"}}));
  // Extracted files get 0644 (owner read and write, group and others read), whatever bits the
  // archive holds.
  EXPECT_EQ(fs::status(target / "reference/get.html").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // The reference found there once nothing is beside the program or installed.
  EXPECT_EQ(editor::FindReferenceIndex((dir.Path() / "bin").string(), dir.Str()),
            fs::exists(editor::kSystemReferenceFolder) ? std::optional<std::string>(std::string(editor::kSystemReferenceFolder) + "/index.html")
                                                       : std::optional<std::string>((target / "reference/index.html").string()));
}

// A file that cannot be written once others are already in place: they are restored.
TEST(AddOnInstall, AFailedFileRestoresTheFilesAlreadyReplaced) {
  // The 300-character name is longer than the 255-byte name limit of common file systems, so the
  // third entry fails after a.html and b.html were written. a.html must come back as "old a", and
  // b.html must be gone.
  TTempDir dir;
  const fs::path target = dir.Path() / "Help";
  dir.WriteFile("Help/a.html", "old a");
  const std::string tooLong(300, 'n');
  const std::string zip =
      MakeZip(dir.Path() / "addon.zip", {{"a.html", "new a"}, {"b.html", "new b"}, {"sub/" + tooLong, "x"}});
  EXPECT_FALSE(editor::InstallAddOn(zip, target.string()).Ok());
  EXPECT_EQ(Tree(target), (std::map<std::string, std::string>{{"a.html", "old a"}}));
}

TEST(AddOnInstall, APlainFileIsCopiedUnderItsName) {
  TTempDir dir;
  // A file that is not an archive, here an .html page, is placed directly under Help with its own
  // name.
  const std::string file = dir.WriteFile("Temp/extra.html", "page");
  ASSERT_TRUE(editor::InstallAddOn(file, (dir.Path() / "Help").string()).Ok());
  EXPECT_EQ(Tree(dir.Path() / "Help"), (std::map<std::string, std::string>{{"extra.html", "page"}}));
}

TEST(ReferenceLocation, BesideTheProgramComesFirst) {
  TTempDir dir;
  const fs::path program = dir.Path() / "build" / "bin";
  // The folders are searched in order: share/oltavo/reference beside the program's parent, the
  // system folder, then Help/reference in home. The first one holding index.html wins, even when
  // home has one too.
  const auto folders = editor::ReferenceFolders(program.string(), (dir.Path() / "home").string());
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[0], (dir.Path() / "build/share/oltavo/reference").string());
  EXPECT_EQ(folders[1], "/usr/share/oltavo/reference");
  EXPECT_EQ(folders[2], (dir.Path() / "home/Help/reference").string());
  dir.WriteFile("build/share/oltavo/reference/index.html", "x");
  dir.WriteFile("home/Help/reference/index.html", "y");
  EXPECT_EQ(editor::FindReferenceIndex(program.string(), (dir.Path() / "home").string()),
            (dir.Path() / "build/share/oltavo/reference/index.html").string());
}

}  // namespace

// The editor's folders and the values it keeps in its settings file between runs.
#include "editor/core/editor_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ini_file.h"
#include "test_support/temp_dir.h"

namespace {

using editor::TWindowState;

TEST(EditorSettings, FoldersLiveUnderTheHomeFolder) {
  testing_support::TTempDir dir;
  // The folders are created by this call; each must exist and lie under Home.
  const auto f = editor::MakeEditorFolders();
  EXPECT_EQ(f.SettingsFile, f.Home + "/Data/oltavo.ini");
  for (const auto& folder : {f.Scripts, f.Data, f.Temp}) {
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_EQ(folder.rfind(f.Home + "/", 0), 0u) << folder;
  }
}

TEST(EditorSettings, PlacementRoundTrips) {
  testing_support::TTempDir dir;
  const std::string ini = editor::MakeEditorFolders().SettingsFile;
  // First run: nothing stored.
  auto p = editor::ReadWindowPlacement(ini);
  // Nothing is stored yet, so all four bounds are empty, the state is Normal, and the splitter
  // setting is unset.
  EXPECT_FALSE(p.Top || p.Left || p.Width || p.Height);
  EXPECT_EQ(p.State, TWindowState::Normal);
  EXPECT_EQ(editor::ReadSplitterMinimised(ini), std::nullopt);

  ASSERT_TRUE(editor::WriteWindowPlacement(ini, {10, 20, 800, 600, TWindowState::Normal}).Ok());
  // Closed maximised: only the state is written, the normal bounds stay for the next start.
  ASSERT_TRUE(editor::WriteWindowPlacement(ini, {0, 0, 1920, 1080, TWindowState::Maximised}).Ok());
  p = editor::ReadWindowPlacement(ini);
  EXPECT_EQ(p.Top, 10);
  EXPECT_EQ(p.Left, 20);
  EXPECT_EQ(p.Width, 800);
  EXPECT_EQ(p.Height, 600);
  EXPECT_EQ(p.State, TWindowState::Maximised);
  // The maximised state is stored as the number 3.
  EXPECT_EQ(support::TIniFile(ini).ReadInteger("OltavoMain", "_WindowState", 0), 3);

  ASSERT_TRUE(editor::WriteSplitterMinimised(ini, true).Ok());
  EXPECT_EQ(editor::ReadSplitterMinimised(ini), true);
  EXPECT_EQ(support::TIniFile(ini).ReadString("Status", "MainWinSplitter", ""), "1");

  ASSERT_TRUE(support::TIniFile(ini).WriteString("OltavoMain", "_WindowState", "9").Ok());
  ASSERT_TRUE(support::TIniFile(ini).WriteString("OltavoMain", "_WindowTop", "x").Ok());
  // An out-of-range state (9) falls back to Normal, and a non-numeric top reads as no value rather
  // than 0.
  p = editor::ReadWindowPlacement(ini);
  EXPECT_EQ(p.State, TWindowState::Normal);
  EXPECT_EQ(p.Top, std::nullopt);
}

TEST(EditorSettings, FileListFallsBackToTheScriptsFolder) {
  testing_support::TTempDir dir;
  const auto f = editor::MakeEditorFolders();
  // With nothing stored, the given default width 106 and the scripts folder are returned.
  auto s = editor::ReadFileListSettings(f.SettingsFile, 106, f.Scripts);
  EXPECT_EQ(s.Width, 106);
  EXPECT_EQ(s.Folder, f.Scripts);

  const std::string work = dir.Str() + "/work";
  std::filesystem::create_directories(work);
  ASSERT_TRUE(editor::WriteFileListSettings(f.SettingsFile, {150, work}).Ok());
  s = editor::ReadFileListSettings(f.SettingsFile, 106, f.Scripts);
  EXPECT_EQ(s.Width, 150);
  EXPECT_EQ(s.Folder, work);

  std::filesystem::remove(work);
  // A stored folder that no longer exists falls back to the scripts folder.
  EXPECT_EQ(editor::ReadFileListSettings(f.SettingsFile, 106, f.Scripts).Folder, f.Scripts);
}

}  // namespace

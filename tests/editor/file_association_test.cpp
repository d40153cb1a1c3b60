// The .ftp association with HOME and every XDG folder in a temporary folder, checked with the
// freedesktop tools themselves: xdg-mime, the compiled MIME database, desktop-file-validate.
#include "editor/core/file_association.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "editor/core/desktop_entry.h"
#include "test_support/run_program.h"
#include "test_support/temp_dir.h"

namespace {

using testing_support::RunProgram;
using testing_support::TTempDir;

// Every XDG folder below the test's own, so neither the tools nor we see the real ones.
class FileAssociation : public ::testing::Test {
 protected:
  // The tool check comes before any variable is changed, so a skipped test leaves the environment
  // alone. Each folder is created before its variable is set, so every XDG variable names a folder
  // that exists. The last argument 1 makes setenv replace the inherited value.
  void SetUp() override {
    if (::access("/usr/bin/update-mime-database", X_OK) != 0 || ::access("/usr/bin/xdg-mime", X_OK) != 0)
      GTEST_SKIP() << "shared-mime-info and xdg-utils are installed by scripts/install-deps.sh";
    for (auto [name, sub] : {std::pair{"HOME", "user"}, std::pair{"XDG_DATA_HOME", "user/data"},
                             std::pair{"XDG_CONFIG_HOME", "user/config"}, std::pair{"XDG_CACHE_HOME", "user/cache"},
                             std::pair{"XDG_STATE_HOME", "user/state"}, std::pair{"XDG_RUNTIME_DIR", "user/run"},
                             std::pair{"XDG_DATA_DIRS", "system"}, std::pair{"XDG_CONFIG_DIRS", "system-config"}}) {
      const auto path = dir_.Path() / sub;
      std::filesystem::create_directories(path);
      setenv(name, path.c_str(), 1);
    }
    // Cleared so that xdg-mime's answers do not depend on the desktop session the test happens to
    // run under.
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DESKTOP_SESSION");
    data_ = dir_.Str() + "/user/data";
    config_ = dir_.Str() + "/user/config";
  }

  // Puts the xdg-mime path in front of the arguments and returns only standard output. The exit
  // code and error output are dropped, so a failed query shows up as an empty or unexpected string
  // in the caller's comparison.
  std::string XdgMime(const std::vector<std::string>& args) {
    std::vector<std::string> all{"/usr/bin/xdg-mime"};
    all.insert(all.end(), args.begin(), args.end());
    const auto run = RunProgram(all, dir_.Str());
    return run.out;
  }

  TTempDir dir_;
  std::string data_, config_;
  // The runner path holds a space and is never executed; it only has to come back intact from what
  // the association writes.
  const std::string runner_ = "/opt/my tools/corvane";
};

// Each effect of registration is checked through what the tools themselves produce: xdg-mime's
// default, the rebuilt globs2 and mimeinfo.cache.
TEST_F(FileAssociation, RegisterMakesTheRunnerTheDefaultAndRemoveUndoesIt) {
  EXPECT_FALSE(editor::IsAssociated(runner_));
  auto registered = editor::RegisterAssociation(runner_);
  ASSERT_TRUE(registered) << registered.Error().Message;
  EXPECT_EQ(registered.Value(), "") << "both update tools ran";
  EXPECT_TRUE(editor::IsAssociated(runner_));
  // IsAssociated compares the full runner path, so another program with the same file name is not
  // taken for ours.
  EXPECT_FALSE(editor::IsAssociated("/other/corvane"));

  EXPECT_EQ(XdgMime({"query", "default", std::string(editor::kScriptMimeType)}),
            std::string(editor::kRunnerDesktopId) + "\n");
  const std::string globs = TTempDir::ReadFile(data_ + "/mime/globs2");
  // globs2 lines read weight:type:pattern, so this finds our type bound to *.ftp with weight 80.
  EXPECT_NE(globs.find("80:" + std::string(editor::kScriptMimeType) + ":*.ftp"), std::string::npos) << globs;
  const std::string cache = TTempDir::ReadFile(data_ + "/applications/mimeinfo.cache");
  EXPECT_NE(cache.find(std::string(editor::kScriptMimeType) + "=" + std::string(editor::kRunnerDesktopId)),
            std::string::npos) << cache;

  // The validator is optional. When it is installed, the written entry must pass with no output at
  // all, so warnings fail the test too.
  if (::access("/usr/bin/desktop-file-validate", X_OK) == 0) {
    const auto valid = RunProgram({"/usr/bin/desktop-file-validate",
                                   data_ + "/applications/" + std::string(editor::kRunnerDesktopId)}, dir_.Str());
    EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
    EXPECT_EQ(valid.out + valid.err, "");
  }

  auto removed = editor::RemoveAssociation(runner_);
  ASSERT_TRUE(removed) << removed.Error().Message;
  EXPECT_FALSE(editor::IsAssociated(runner_));
  EXPECT_EQ(XdgMime({"query", "default", std::string(editor::kScriptMimeType)}), "");
  EXPECT_FALSE(std::filesystem::exists(data_ + "/applications/" + std::string(editor::kRunnerDesktopId)));
  EXPECT_EQ(TTempDir::ReadFile(data_ + "/mime/globs2").find("*.ftp"), std::string::npos);
}

// Files another program put in the user's folders must survive both our registration and our
// removal byte for byte.
TEST_F(FileAssociation, AnotherProgramsAssociationIsLeftIntact) {
  // Another program claims *.ftp with its own type and is that type's and ours' default.
  const std::string otherEntry = "[Desktop Entry]\nType=Application\nName=Other\nExec=other-ftp %f\n"
                                 "MimeType=application/x-other-ftp;\n";
  const std::string otherPackage =
      "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "<mime-type type=\"application/x-other-ftp\"><glob pattern=\"*.ftp\"/></mime-type>\n</mime-info>\n";
  const std::string mimeApps = "# the user's own\n[Default Applications]\napplication/x-other-ftp=other.desktop;\n" +
                               std::string(editor::kScriptMimeType) + "=other.desktop;\n";
  dir_.WriteFile("user/data/applications/other.desktop", otherEntry);
  dir_.WriteFile("user/data/mime/packages/other.xml", otherPackage);
  // This list makes other.desktop the default for both the other type and ours, so our removal
  // must leave even the line naming our type.
  dir_.WriteFile("user/config/mimeapps.list", mimeApps);
  EXPECT_FALSE(editor::IsAssociated(runner_));

  // Removing while another program is the default touches nothing.
  ASSERT_TRUE(editor::RemoveAssociation(runner_));
  EXPECT_EQ(TTempDir::ReadFile(config_ + "/mimeapps.list"), mimeApps);

  ASSERT_TRUE(editor::RegisterAssociation(runner_));
  EXPECT_TRUE(editor::IsAssociated(runner_));
  EXPECT_EQ(XdgMime({"query", "default", "application/x-other-ftp"}), "other.desktop\n");
  // Our glob outweighs the other type's, so *.ftp files are ours now.
  const std::string globs = TTempDir::ReadFile(data_ + "/mime/globs2");
  // If our line were missing, find would return npos, the largest size_t, and the check would
  // fail.
  EXPECT_LT(globs.find(std::string(editor::kScriptMimeType) + ":*.ftp"), globs.find("application/x-other-ftp:*.ftp"));

  ASSERT_TRUE(editor::RemoveAssociation(runner_));
  EXPECT_EQ(TTempDir::ReadFile(config_ + "/mimeapps.list"), mimeApps) << "the user's list is as it was";
  EXPECT_EQ(TTempDir::ReadFile(data_ + "/applications/other.desktop"), otherEntry);
  EXPECT_EQ(TTempDir::ReadFile(data_ + "/mime/packages/other.xml"), otherPackage);
  EXPECT_NE(TTempDir::ReadFile(data_ + "/mime/globs2").find("application/x-other-ftp:*.ftp"), std::string::npos);
}

// A removal that cannot change the files must return failure while the association stays, rather
// than report success.
TEST_F(FileAssociation, RemoveReportsFailureWhenTheAssociationStays) {
  ASSERT_TRUE(editor::RegisterAssociation(runner_));
  // An ordinary user who may read the files but not change them (root ignores permissions).
  std::filesystem::permissions(dir_.Path(), std::filesystem::perms(0755));
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The group is dropped first because after setuid the child may no longer change it. Exit code
    // 3 marks a failed drop.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    // The outcome travels back as the exit code. _exit skips atexit handlers and static
    // destructors, so the forked copy does not run the framework's shutdown.
    auto removed = editor::RemoveAssociation(runner_);
    ::_exit(removed ? 0 : (editor::IsAssociated(runner_) ? 1 : 2));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "Remove failed and said so; 0: reported success, 2: not associated";
  // The parent, still root, sees the association that the child could not remove.
  EXPECT_TRUE(editor::IsAssociated(runner_));
}

}  // namespace

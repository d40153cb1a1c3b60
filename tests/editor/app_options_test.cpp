// The editor's options store over the registry store: what loading reads, keeps and repairs,
// and dialling on demand with a real phone book.
#include "editor/core/app_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/dialup.h"
#include "support/event_loop.h"
#include "support/home_folder.h"
#include "support/phone_book.h"
#include "support/registry.h"
#include "support/scramble.h"
#include "test_support/temp_dir.h"

namespace {

using editor::TAppOptions;
using support::TRegistry;
using support::TRootKey;

// Value names in the order a first start writes them. The tests expect GetValueNames and
// Repaired() to list names in this order.
const std::vector<std::string> kStoreOrder = {
    "Passive", "Proxy", "ProxyHost", "ProxyPort", "ProxyType", "ProxyAuth", "ProxyUser",
    "ProxyPass", "TimeOutValue", "AutoDial", "DialEntry", "DialUser", "DialPass", "SynchColors",
    "MultiUser", "Installed", "AutoExpand", "DisplayFTPMessage", "LogFilename", "MaxLogSize",
    "EmailAddress", "AutoReconnect", "AutoResume", "CheckForUpgrades", "LastUpgradeCheck",
    "ConfirmOverwrites", "Cache Directories", "Skip SplashScreen", "Show Progress",
    "DblClick Transfers", "ASCII filetypes", "File Renaming", "Keep Connections",
    "CaseAdjustment", "Default Viewer", "Profile Path", "FileForceLower", "DirForceLower",
    "FileForceUpper", "DirForceUpper"};

// Opens editor::kOptionsKey under the given root. If opening fails, a test failure is recorded but
// the registry object is still returned.
TRegistry OpenStore(TRootKey root = TRootKey::LocalMachine) {
  TRegistry registry(root);
  EXPECT_TRUE(registry.OpenKey(editor::kOptionsKey, false));
  return registry;
}

TEST(AppOptions, FirstStartWritesEveryDefaultInStoreOrder) {
  testing_support::TTempDir home;
  // A fresh start writes every value, so Repaired lists all of them and the machine store is used.
  // The 45000.5 given here is stored as LastUpgradeCheck.
  const TAppOptions options("OltavoUser", 45000.5);
  ASSERT_EQ(options.Root(), TRootKey::LocalMachine);
  EXPECT_EQ(options.Repaired(), kStoreOrder);
  const TRegistry store = OpenStore();
  EXPECT_EQ(store.GetValueNames(), kStoreOrder);

  const std::string profile = support::HomeFolder() + "/Profiles/OltavoUser";
  EXPECT_TRUE(std::filesystem::is_directory(profile));
  EXPECT_EQ(options.ProfilePath, profile);
  EXPECT_EQ(options.LogFilename, support::HomeFolder() + "/Data/oltavo.ftp.log");
  EXPECT_EQ(options.AsciiFiletypes, editor::DefaultAsciiFiletypes());
  // The default extensions are stored joined by CRLF, and the duplicate .html is kept as it is.
  EXPECT_EQ(store.ReadString("ASCII filetypes").Value(),
            ".txt\r\n.html\r\n.html\r\n.pl\r\n.c\r\n.asc\r\n.pas");
  EXPECT_EQ(store.ReadDateTime("LastUpgradeCheck").Value(), 45000.5);
  EXPECT_TRUE(options.Passive);
  EXPECT_EQ(options.ProxyPort, 21);
  EXPECT_EQ(options.TimeOutValue, 60);
  EXPECT_EQ(options.DefaultViewer, "NotePad.exe");

  // A second start finds everything and writes nothing.
  EXPECT_TRUE(TAppOptions("OltavoUser").Repaired().empty());
  // An empty user name gives the Default profile folder.
  EXPECT_EQ(TAppOptions("").ProfileFolder(), support::HomeFolder() + "/Profiles/Default");
}

// Values missing from a key written by an older version are added; every stored value is
// read and none is overwritten, wherever in the list the gap is.
TEST(AppOptions, MissingValuesAreAddedAndStoredValuesKept) {
  // Two values are deleted and several others are changed to non-default values. Reloading repairs
  // only the two missing names, listed in store order (Show Progress before Keep Connections),
  // gives them their defaults of true, and reads the changed values as stored.
  testing_support::TTempDir home;
  { TAppOptions first("OltavoUser"); }
  {
    TRegistry store = OpenStore();
    ASSERT_TRUE(store.DeleteValue("Keep Connections").Ok());
    ASSERT_TRUE(store.DeleteValue("Show Progress").Ok());
    ASSERT_TRUE(store.WriteBool("Passive", false).Ok());
    ASSERT_TRUE(store.WriteInteger("CaseAdjustment", 2).Ok());
    ASSERT_TRUE(store.WriteString("Default Viewer", "less").Ok());
    ASSERT_TRUE(store.WriteBool("DirForceUpper", true).Ok());
    ASSERT_TRUE(store.WriteString("EmailAddress", "me@example.org").Ok());
  }
  const TAppOptions options("OltavoUser");
  EXPECT_EQ(options.Repaired(), (std::vector<std::string>{"Show Progress", "Keep Connections"}));
  EXPECT_FALSE(options.Passive);
  EXPECT_EQ(options.CaseAdjustment, 2);
  EXPECT_EQ(options.DefaultViewer, "less");
  EXPECT_TRUE(options.DirForceUpper);
  EXPECT_EQ(options.EmailAddress, "me@example.org");
  EXPECT_TRUE(options.ShowProgress);
  EXPECT_TRUE(options.KeepConnections);

  const TRegistry store = OpenStore();
  EXPECT_EQ(store.ReadInteger("CaseAdjustment").Value(), 2);
  EXPECT_EQ(store.ReadString("Default Viewer").Value(), "less");
  EXPECT_FALSE(store.ReadBool("Passive").Value());
  EXPECT_TRUE(store.ReadBool("Show Progress").Value());
}

// One bad stored value: a trace name, the value's name, a write that stores it, and a check that
// the option kept its default.
struct TBadValueCase {
  const char* name;
  const char* value;
  std::function<support::Status(TRegistry&)> store;
  std::function<bool(const TAppOptions&)> keptDefault;
};

// A value that cannot be taken keeps the option's default and stays as it is stored.
TEST(AppOptions, UnusableStoredValuesKeepTheDefaultAndAreNotOverwritten) {
  // The cases cover integers out of range (ProxyType 7, CaseAdjustment -1) and values stored with
  // the wrong type. In each one the default is kept, nothing is repaired, and the store file stays
  // byte for byte the same.
  const std::vector<TBadValueCase> cases = {
      {"ProxyTypeOutOfRange", "ProxyType", [](TRegistry& r) { return r.WriteInteger("ProxyType", 7); },
       [](const TAppOptions& o) { return o.ProxyType == 0; }},
      {"CaseAdjustmentNegative", "CaseAdjustment",
       [](TRegistry& r) { return r.WriteInteger("CaseAdjustment", -1); },
       [](const TAppOptions& o) { return o.CaseAdjustment == 0; }},
      {"BooleanStoredAsText", "Passive", [](TRegistry& r) { return r.WriteString("Passive", "yes"); },
       [](const TAppOptions& o) { return o.Passive; }},
      {"IntegerStoredAsBinary", "TimeOutValue",
       [](TRegistry& r) { return r.WriteBinaryData("TimeOutValue", "\x01"); },
       [](const TAppOptions& o) { return o.TimeOutValue == 60; }},
      {"TextStoredAsInteger", "Default Viewer",
       [](TRegistry& r) { return r.WriteInteger("Default Viewer", 3); },
       [](const TAppOptions& o) { return o.DefaultViewer == "NotePad.exe"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TTempDir home;
    { TAppOptions first("OltavoUser"); }
    std::string before;
    {
      TRegistry store = OpenStore();
      ASSERT_TRUE(c.store(store).Ok());
      // A snapshot of the store file after the bad write. Comparing it later proves that loading
      // wrote nothing.
      before = testing_support::TTempDir::ReadFile(support::RegistryFileName(TRootKey::LocalMachine));
    }
    const TAppOptions options("OltavoUser");
    EXPECT_TRUE(c.keptDefault(options));
    EXPECT_TRUE(options.Repaired().empty());
    EXPECT_EQ(testing_support::TTempDir::ReadFile(support::RegistryFileName(TRootKey::LocalMachine)),
              before);
  }
}

TEST(AppOptions, ListsPathsAndScrambledValues) {
  testing_support::TTempDir home;
  {
    TAppOptions first("OltavoUser");
    // This password holds a NUL and a 0xFF byte, so it checks that the scrambled round trip keeps
    // all 4 bytes.
    first.ProxyPass = std::string("p\0w\xFF", 4);
    first.DialPass = "dial secret";
    ASSERT_TRUE(first.SaveOptions().Ok());
    TRegistry store = OpenStore();
    // Raw cipher bytes, as stored keys of this store already hold them.
    EXPECT_EQ(store.ReadString("ProxyPass").Value(),
              support::ScrambleText(std::string("p\0w\xFF", 4), support::PasswordKey));
    // Empty filetypes fall back to the defaults, and renaming text is split on CRLF. A log file in
    // a folder that does not exist keeps its name but moves to home. A blank profile path is
    // replaced by ProfileFolder and written back.
    ASSERT_TRUE(store.WriteString("ASCII filetypes", "").Ok());
    ASSERT_TRUE(store.WriteString("File Renaming", "a=b\r\nc=d").Ok());
    ASSERT_TRUE(store.WriteString("LogFilename", "/no/such/folder/run.log").Ok());
    ASSERT_TRUE(store.WriteString("Profile Path", "  ").Ok());
  }
  const TAppOptions options("OltavoUser");
  EXPECT_EQ(options.ProxyPass, std::string("p\0w\xFF", 4));
  EXPECT_EQ(options.DialPass, "dial secret");
  EXPECT_EQ(options.AsciiFiletypes, editor::DefaultAsciiFiletypes());
  EXPECT_EQ(options.FileRenaming, (std::vector<std::string>{"a=b", "c=d"}));
  EXPECT_EQ(options.LogFilename, support::HomeFolder() + "/run.log");
  EXPECT_EQ(options.ProfilePath, options.ProfileFolder());
  EXPECT_EQ(OpenStore().ReadString("Profile Path").Value(), options.ProfileFolder());

  {
    TRegistry store = OpenStore();
    ASSERT_TRUE(store.WriteString("LogFilename", "").Ok());
  }
  // An empty log name goes back to the default under Data.
  EXPECT_EQ(TAppOptions("OltavoUser").LogFilename, support::HomeFolder() + "/Data/oltavo.ftp.log");
}

TEST(AppOptions, CurrentUserWhenTheMachineStoreCannotBeWritten) {
  testing_support::TTempDir home;
  // A folder where the machine store's file should be: no privileges make that writable.
  std::filesystem::create_directories(support::RegistryFileName(TRootKey::LocalMachine));
  const TAppOptions options("OltavoUser");
  EXPECT_EQ(options.Root(), TRootKey::CurrentUser);
  EXPECT_EQ(OpenStore(TRootKey::CurrentUser).GetValueNames(), kStoreOrder);
}

class DialOnDemand : public ::testing::Test {
 protected:
  // The Work entry's Up, Down and Test commands create, delete and check a marker file, so the
  // link state can be seen on disk. The Broken entry's Up always fails.
  void SetUp() override {
    link_ = home_.Str() + "/link";
    std::ofstream(support::PhoneBookPath()) << ("[Work]\nUp=touch " + link_ + "\nDown=rm -f " + link_ +
                                         "\nTest=test -e " + link_ + "\nTimeout=5\n"
                                         "[Broken]\nUp=false\nDown=true\nTest=false\nTimeout=1\n");
  }
  testing_support::TTempDir home_;
  std::string link_;
  support::TEventLoop loop_;
};

TEST_F(DialOnDemand, AsksDialsAndHangsUpWhatItDialled) {
  support::TDialUp dialUp(loop_);
  TAppOptions options("OltavoUser");
  options.DialEntry = "Work";
  std::vector<std::string> asked;
  // answer(yes) builds a question callback that records each question and returns yes; the comma
  // operator pushes the question first, then yields yes.
  auto answer = [&](bool yes) {
    return [&asked, yes](const std::string& q) { return asked.push_back(q), yes; };
  };

  // With AutoDial off, nothing is asked. With it on, declining succeeds without dialling.
  // Accepting runs Up and marks the link as dialled by the editor.
  ASSERT_TRUE(options.DialOnDemand(dialUp, false, answer(true)).Ok());
  EXPECT_TRUE(asked.empty()) << "AutoDial is off";
  options.AutoDial = true;
  ASSERT_TRUE(options.DialOnDemand(dialUp, false, answer(false)).Ok());
  EXPECT_FALSE(std::filesystem::exists(link_));
  ASSERT_TRUE(options.DialOnDemand(dialUp, false, answer(true)).Ok());
  EXPECT_TRUE(std::filesystem::exists(link_));
  EXPECT_TRUE(options.EditorDialled());
  EXPECT_EQ(asked.back(),
            "You are not connected to the Internet.\n\nDo you want to connect to \"Work\" ?");

  // Declining at exit keeps the link up. Accepting runs Down and clears the dialled mark.
  ASSERT_TRUE(options.HangUpOnExit(dialUp, false, answer(false)).Ok());
  EXPECT_TRUE(std::filesystem::exists(link_));
  ASSERT_TRUE(options.HangUpOnExit(dialUp, false, answer(true)).Ok());
  EXPECT_EQ(asked.back(), "Do you want to close the connection to \"Work\" ?");
  EXPECT_FALSE(std::filesystem::exists(link_));
  EXPECT_FALSE(options.EditorDialled());
}

TEST_F(DialOnDemand, AFailedDialIsAnError) {
  support::TDialUp dialUp(loop_);
  TAppOptions options("OltavoUser");
  options.AutoDial = true;
  options.DialEntry = "Broken";
  // There is no question callback here. Broken's Up fails, so the result is an error naming the
  // entry, and nothing is marked as dialled.
  const auto dialled = options.DialOnDemand(dialUp, true, nullptr);
  ASSERT_FALSE(dialled.Ok());
  EXPECT_EQ(dialled.Error().Message, "Unable to connect to \"Broken\".");
  EXPECT_FALSE(options.EditorDialled());
}

}  // namespace

#pragma once
// TAppOptions: the editor's store of connection and program options in the registry store,
// key "Software\Zandrel Ltd\Oltavo\OltavoUser" (LocalMachine root, CurrentUser when that
// cannot be opened). Loading reads every option it can and keeps the default of each one it
// cannot read; only values missing from the key are written (with their defaults), so a
// stored value is never overwritten by a default. Scrambled options (the proxy user and
// password, the dial-up password) are stored as the cipher's raw bytes.
// Dialling on demand and hanging up at exit use the dial-up options.
// Tests: tests/editor/app_options_test.cpp
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/dialup.h"
#include "support/registry.h"
#include "support/result.h"

namespace editor {

inline constexpr std::string_view kOptionsKey = "Software\\Zandrel Ltd\\Oltavo\\OltavoUser";

class TAppOptions {
 public:
  // Builds the defaults, creates the profile folder (home folder's Profiles/<profile>,
  // "Default" for an empty name) and loads. `now` (days since 1899-12-30) is the default of
  // LastUpgradeCheck; nullopt takes the clock.
  explicit TAppOptions(std::string profileName, std::optional<double> now = std::nullopt);

  // Writes every option, in the fixed order of the store.
  support::Status SaveOptions();
  // The root whose key was opened; nullopt when neither could be (nothing is then stored).
  std::optional<support::TRootKey> Root() const { return root_; }
  // The values that were missing from the key and were written by loading, in store order.
  const std::vector<std::string>& Repaired() const { return repaired_; }
  const std::string& ProfileFolder() const { return profileFolder_; }

  bool Passive = true;
  bool Proxy = false;
  std::string ProxyHost;
  std::int32_t ProxyPort = 21;
  std::int32_t ProxyType = 0;  // 0..4
  bool ProxyAuth = false;
  std::string ProxyUser, ProxyPass;
  std::int32_t TimeOutValue = 60;
  bool AutoDial = false;
  std::string DialEntry, DialUser, DialPass;
  bool SynchColors = true;
  bool MultiUser = false;
  bool Installed = false;
  bool AutoExpand = true;
  bool DisplayFTPMessage = true;
  std::string LogFilename;  // home folder's Data/oltavo.ftp.log
  std::int32_t MaxLogSize = 100;
  std::string EmailAddress;
  bool AutoReconnect = true;
  bool AutoResume = true;
  bool CheckForUpgrades = true;
  double LastUpgradeCheck = 0;
  bool ConfirmOverwrites = false;
  bool CacheDirectories = true;
  bool SkipSplashScreen = false;
  bool ShowProgress = true;
  bool DblClickTransfers = true;
  std::vector<std::string> AsciiFiletypes;
  std::vector<std::string> FileRenaming;
  bool KeepConnections = true;
  std::int32_t CaseAdjustment = 0;  // 0..2
  std::string DefaultViewer = "NotePad.exe";
  std::string ProfilePath;
  bool FileForceLower = false, DirForceLower = false, FileForceUpper = false,
       DirForceUpper = false;

  // ---- Dial-up ----
  // A Yes/No question; true is Yes. Unset: No.
  using TConfirm = std::function<bool(const std::string& question)>;
  // Dials DialEntry when dial-up is installed, no connection is up and AutoDial is on, after
  // asking unless silent. An error when the dial gave no connection.
  support::Status DialOnDemand(support::TDialUp& dialUp, bool silent, const TConfirm& confirm);
  // Hangs up the connection DialOnDemand made (after asking unless silent; silent hangs up
  // every connection).
  support::Status HangUpOnExit(support::TDialUp& dialUp, bool silent, const TConfirm& confirm);
  bool EditorDialled() const { return editorDialled_; }

 private:
  void Load();
  void ApplyPathRules();

  std::string profileFolder_;
  std::optional<support::TRootKey> root_;
  std::vector<std::string> repaired_;
  bool editorDialled_ = false;
};

// The seven default ASCII file types (".html" twice, as stored files have them).
std::vector<std::string> DefaultAsciiFiletypes();

}  // namespace editor

/*
 * Maps each option of TAppOptions to a named value in the registry store through a table of member
 * pointers, so loading and saving walk the same 40 rows in the same order. Load tries
 * LocalMachine, then CurrentUser, and uses the first root whose key opens: present values are read
 * through ReadRow, missing ones are written with their current defaults through WriteRow and their
 * names recorded, then paths are corrected in memory. SaveOptions later writes every row to that
 * same root. Scrambled rows pass through ScrambleText and UnscrambleText with PasswordKey, and
 * list rows are stored as CRLF-joined text. The dial-up methods share editorDialled_, so
 * HangUpOnExit acts only on a connection DialOnDemand made.
 */
#include "editor/core/app_options.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "support/date_time.h"
#include "support/home_folder.h"
#include "support/scramble.h"
#include "support/text.h"
#include "support/text_lines.h"

namespace editor {

namespace fs = std::filesystem;

namespace {

// Selects which member pointer of a row is used and how the value is converted.
enum class TKind { Bool, Integer, Text, Scrambled, DateTime, List };

// Only the pointer that matches `kind` is set; the others stay null and are never dereferenced.
struct TOptionRow {
  std::string_view name;
  TKind kind;
  bool TAppOptions::*flag = nullptr;
  std::int32_t TAppOptions::*number = nullptr;
  std::string TAppOptions::*text = nullptr;  // Text and Scrambled
  double TAppOptions::*stamp = nullptr;
  std::vector<std::string> TAppOptions::*list = nullptr;
  // -1 disables the range check; ProxyType is limited to 0..4 and CaseAdjustment to 0..2.
  std::int32_t max = -1;  // integers taken only from 0 to max, when set
};

using O = TAppOptions;
// The store's order: a new key gets its values in this order.
constexpr std::array<TOptionRow, 40> kRows = {{
    {.name = "Passive", .kind = TKind::Bool, .flag = &O::Passive},
    {.name = "Proxy", .kind = TKind::Bool, .flag = &O::Proxy},
    {.name = "ProxyHost", .kind = TKind::Text, .text = &O::ProxyHost},
    {.name = "ProxyPort", .kind = TKind::Integer, .number = &O::ProxyPort},
    {.name = "ProxyType", .kind = TKind::Integer, .number = &O::ProxyType, .max = 4},
    {.name = "ProxyAuth", .kind = TKind::Bool, .flag = &O::ProxyAuth},
    {.name = "ProxyUser", .kind = TKind::Scrambled, .text = &O::ProxyUser},
    {.name = "ProxyPass", .kind = TKind::Scrambled, .text = &O::ProxyPass},
    {.name = "TimeOutValue", .kind = TKind::Integer, .number = &O::TimeOutValue},
    {.name = "AutoDial", .kind = TKind::Bool, .flag = &O::AutoDial},
    {.name = "DialEntry", .kind = TKind::Text, .text = &O::DialEntry},
    {.name = "DialUser", .kind = TKind::Text, .text = &O::DialUser},
    {.name = "DialPass", .kind = TKind::Scrambled, .text = &O::DialPass},
    {.name = "SynchColors", .kind = TKind::Bool, .flag = &O::SynchColors},
    {.name = "MultiUser", .kind = TKind::Bool, .flag = &O::MultiUser},
    {.name = "Installed", .kind = TKind::Bool, .flag = &O::Installed},
    {.name = "AutoExpand", .kind = TKind::Bool, .flag = &O::AutoExpand},
    {.name = "DisplayFTPMessage", .kind = TKind::Bool, .flag = &O::DisplayFTPMessage},
    {.name = "LogFilename", .kind = TKind::Text, .text = &O::LogFilename},
    {.name = "MaxLogSize", .kind = TKind::Integer, .number = &O::MaxLogSize},
    {.name = "EmailAddress", .kind = TKind::Text, .text = &O::EmailAddress},
    {.name = "AutoReconnect", .kind = TKind::Bool, .flag = &O::AutoReconnect},
    {.name = "AutoResume", .kind = TKind::Bool, .flag = &O::AutoResume},
    {.name = "CheckForUpgrades", .kind = TKind::Bool, .flag = &O::CheckForUpgrades},
    {.name = "LastUpgradeCheck", .kind = TKind::DateTime, .stamp = &O::LastUpgradeCheck},
    {.name = "ConfirmOverwrites", .kind = TKind::Bool, .flag = &O::ConfirmOverwrites},
    {.name = "Cache Directories", .kind = TKind::Bool, .flag = &O::CacheDirectories},
    {.name = "Skip SplashScreen", .kind = TKind::Bool, .flag = &O::SkipSplashScreen},
    {.name = "Show Progress", .kind = TKind::Bool, .flag = &O::ShowProgress},
    {.name = "DblClick Transfers", .kind = TKind::Bool, .flag = &O::DblClickTransfers},
    {.name = "ASCII filetypes", .kind = TKind::List, .list = &O::AsciiFiletypes},
    {.name = "File Renaming", .kind = TKind::List, .list = &O::FileRenaming},
    {.name = "Keep Connections", .kind = TKind::Bool, .flag = &O::KeepConnections},
    {.name = "CaseAdjustment", .kind = TKind::Integer, .number = &O::CaseAdjustment, .max = 2},
    {.name = "Default Viewer", .kind = TKind::Text, .text = &O::DefaultViewer},
    {.name = "Profile Path", .kind = TKind::Text, .text = &O::ProfilePath},
    {.name = "FileForceLower", .kind = TKind::Bool, .flag = &O::FileForceLower},
    {.name = "DirForceLower", .kind = TKind::Bool, .flag = &O::DirForceLower},
    {.name = "FileForceUpper", .kind = TKind::Bool, .flag = &O::FileForceUpper},
    {.name = "DirForceUpper", .kind = TKind::Bool, .flag = &O::DirForceUpper},
}};

// {"a", "b"} becomes "a\r\nb"; an empty list becomes an empty string.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  return out;
}

// Whole days since 1899-12-30 plus the elapsed fraction of the day: 1900-01-01 06:00 gives 2 +
// 21600/86400 = 2.25.
double DaysSince1899(const support::TDateTime& t) {
  const long long days = support::DaysFromCivil(t.Year, t.Month, t.Day) -
                         support::DaysFromCivil(1899, 12, 30);
  const double seconds = t.Hour * 3600.0 + t.Minute * 60.0 + t.Second + t.Millisecond / 1000.0;
  return static_cast<double>(days) + seconds / 86400.0;
}

support::Status WriteRow(support::TRegistry& registry, const TAppOptions& o, const TOptionRow& row) {
  switch (row.kind) {
    case TKind::Bool: return registry.WriteBool(row.name, o.*row.flag);
    case TKind::Integer: return registry.WriteInteger(row.name, o.*row.number);
    case TKind::Text: return registry.WriteString(row.name, o.*row.text);
    case TKind::Scrambled:
      return registry.WriteString(row.name, support::ScrambleText(o.*row.text, support::PasswordKey));
    case TKind::DateTime: return registry.WriteDateTime(row.name, o.*row.stamp);
    case TKind::List: return registry.WriteString(row.name, JoinLines(o.*row.list));
  }
  return {};
}

// Takes the stored value when it can be read and is acceptable; false otherwise (the default
// stays).
bool ReadRow(const support::TRegistry& registry, TAppOptions& o, const TOptionRow& row) {
  // An integer outside 0..max keeps its default, e.g. a stored ProxyType of 7 leaves ProxyType at
  // 0 and returns false.
  switch (row.kind) {
    case TKind::Bool: {
      const auto v = registry.ReadBool(row.name);
      if (v) o.*row.flag = v.Value();
      return v.Ok();
    }
    case TKind::Integer: {
      const auto v = registry.ReadInteger(row.name);
      if (!v || (row.max >= 0 && (v.Value() < 0 || v.Value() > row.max))) return false;
      o.*row.number = v.Value();
      return true;
    }
    case TKind::Text:
    case TKind::Scrambled: {
      const auto v = registry.ReadString(row.name);
      if (v) o.*row.text = row.kind == TKind::Scrambled
                               ? support::UnscrambleText(v.Value(), support::PasswordKey)
                               : v.Value();
      return v.Ok();
    }
    case TKind::DateTime: {
      const auto v = registry.ReadDateTime(row.name);
      if (v) o.*row.stamp = v.Value();
      return v.Ok();
    }
    case TKind::List: {
      const auto v = registry.ReadString(row.name);
      // The stored text is split back into separate lines, reversing JoinLines.
      if (v) o.*row.list = support::SplitTextLines(v.Value());
      return v.Ok();
    }
  }
  return false;
}

// "/var/log/x" checks "/var/log", "/x" checks "/", and a name without any "/" counts as having no
// existing folder.
bool FolderPartExists(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return false;
  std::error_code ec;
  return fs::is_directory(slash == 0 ? "/" : path.substr(0, slash), ec);
}

// A path whose folder is gone (or a path from another machine) is moved into the home folder.
std::string IntoHomeWhenFolderMissing(const std::string& path) {
  // "/gone/dir/oltavo.ftp.log" becomes the home folder plus "/oltavo.ftp.log"; a bare name without
  // "/" also moves into the home folder.
  if (FolderPartExists(path)) return path;
  return support::HomeFolder() + "/" + path.substr(path.rfind('/') + 1);
}

}  // namespace

std::vector<std::string> DefaultAsciiFiletypes() {
  return {".txt", ".html", ".html", ".pl", ".c", ".asc", ".pas"};
}

// Defaults for ProfilePath, LogFilename, LastUpgradeCheck and AsciiFiletypes are set before Load,
// so these are the values written for rows missing from the store. An error creating the profile
// folder is ignored.
TAppOptions::TAppOptions(std::string profileName, std::optional<double> now) {
  if (profileName.empty()) profileName = "Default";
  profileFolder_ = support::HomeSubfolder("Profiles") + "/" + profileName;
  std::error_code ec;
  fs::create_directories(profileFolder_, ec);
  ProfilePath = profileFolder_;
  LogFilename = support::HomeSubfolder("Data") + "/oltavo.ftp.log";
  LastUpgradeCheck = now ? *now : DaysSince1899(support::NowLocal());
  AsciiFiletypes = DefaultAsciiFiletypes();
  Load();
}

void TAppOptions::Load() {
  for (const auto root : {support::TRootKey::LocalMachine, support::TRootKey::CurrentUser}) {
    support::TRegistry registry(root);
    if (!registry.OpenKey(kOptionsKey, true)) continue;
    // Recorded so SaveOptions writes to the same root; when neither root opens, root_ stays
    // nullopt and the defaults stay unadjusted by ApplyPathRules.
    root_ = root;
    // Missing rows are written only after all reads and the fixes below, so they are stored with
    // the corrected values.
    std::vector<const TOptionRow*> missing;
    for (const auto& row : kRows) {
      // A value that exists but cannot be taken (another type, out of range) keeps its
      // default here and its stored form on disk.
      if (!registry.ValueExists(row.name)) missing.push_back(&row);
      else ReadRow(registry, *this, row);
    }
    // An empty stored list is replaced in memory only; the store keeps its empty value.
    if (AsciiFiletypes.empty()) AsciiFiletypes = DefaultAsciiFiletypes();
    const bool emptyProfilePath = support::Trim(ProfilePath).empty();
    if (emptyProfilePath) ProfilePath = profileFolder_;
    for (const TOptionRow* row : missing) {
      if (WriteRow(registry, *this, *row)) repaired_.emplace_back(row->name);
    }
    // A blank stored Profile Path is overwritten with the profile folder; the result of that write
    // is ignored.
    if (emptyProfilePath) (void)registry.WriteString("Profile Path", ProfilePath);
    // Runs after all writes, so a path moved into the home folder stays in memory until
    // SaveOptions stores it.
    ApplyPathRules();
    return;
  }
}

void TAppOptions::ApplyPathRules() {
  ProfilePath = IntoHomeWhenFolderMissing(ProfilePath);
  if (support::Trim(LogFilename).empty())
    LogFilename = support::HomeSubfolder("Data") + "/oltavo.ftp.log";
  else
    LogFilename = IntoHomeWhenFolderMissing(LogFilename);
}

support::Status TAppOptions::SaveOptions() {
  // Without a root nothing is touched. Rows are written in table order and writing stops at the
  // first failure, leaving earlier rows already updated.
  if (!root_) return support::TError{0, "The options store cannot be opened."};
  support::TRegistry registry(*root_);
  if (!registry.OpenKey(kOptionsKey, true)) return support::TError{0, "The options store cannot be opened."};
  for (const auto& row : kRows)
    if (auto written = WriteRow(registry, *this, row); !written) return written;
  return {};
}

support::Status TAppOptions::DialOnDemand(support::TDialUp& dialUp, bool silent,
                                          const TConfirm& confirm) {
  // Returns success without dialling when dial-up is absent, AutoDial is off or a connection is
  // already up; editorDialled_ is left unchanged.
  if (!dialUp.Installed() || !AutoDial || dialUp.IsConnected()) return {};
  if (!silent) {
    const std::string question = "You are not connected to the Internet.\n\nDo you want to connect to \"" +
                                 DialEntry + "\" ?";
    // A missing callback counts as No, and a No returns success without dialling.
    if (!confirm || !confirm(question)) return {};
  }
  dialUp.DialMode = support::TDialMode::dmSync;
  dialUp.Entry = DialEntry;
  dialUp.Username = DialUser;
  dialUp.Password = DialPass;
  // The dial's own result is not trusted alone: only a connection that is up counts.
  (void)dialUp.Dial();
  if (!dialUp.IsConnected())
    return support::TError{0, "Unable to connect to \"" + DialEntry + "\"."};
  // Set only when a connection actually came up, which is what later permits HangUpOnExit to act.
  editorDialled_ = true;
  return {};
}

support::Status TAppOptions::HangUpOnExit(support::TDialUp& dialUp, bool silent,
                                          const TConfirm& confirm) {
  // Does nothing unless this object dialled the connection that is still up.
  if (!editorDialled_ || !dialUp.Installed() || !AutoDial || !dialUp.IsConnected()) return {};
  if (!silent) {
    const std::string question = "Do you want to close the connection to \"" + DialEntry + "\" ?";
    if (!confirm || !confirm(question)) return {};
  }
  // Cleared before hanging up, so a failed hang-up is not attempted again by a later call.
  editorDialled_ = false;
  // Silent mode hangs up every connection; otherwise only the current one.
  return silent ? dialUp.HangUpAll() : dialUp.HangUp();
}

}  // namespace editor

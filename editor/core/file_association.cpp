/*
 * Registers, checks and removes the current user's association of the script MIME type with the
 * runner by writing three files under the XDG data and config folders. Every public function
 * resolves those folders afresh through AssociationFolders. Registration creates the folders,
 * atomically replaces the MIME package, the desktop entry and mimeapps.list, runs the two cache
 * tools and then checks the result with IsAssociated. Removal first makes sure the association is
 * this runner's, strips only our default, deletes our two files, runs the tools and checks again.
 * IsAssociated is the shared verdict: the package exists, and the first default's desktop entry
 * has an Exec program equal to the runner.
 */
#include "editor/core/file_association.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "editor/core/desktop_entry.h"
#include "support/event_loop.h"
#include "support/process.h"
#include "support/whole_file.h"

namespace editor {

namespace {

namespace fs = std::filesystem;

// Only an absolute value is taken; otherwise HOME plus belowHome, so with XDG_DATA_HOME unset and
// HOME=/home/u the result is "/home/u/.local/share". With HOME unset as well, the result is
// belowHome alone.
std::string EnvFolder(const char* name, const char* belowHome) {
  const char* value = std::getenv(name);
  if (value && *value == '/') return value;  // XDG ignores relative values
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + belowHome;
}

std::string DesktopFile(const TAssociationFolders& f) {
  return f.DataHome + "/applications/" + std::string(kRunnerDesktopId);
}
std::string PackageFile(const TAssociationFolders& f) {
  return f.DataHome + "/mime/packages/" + std::string(kMimePackageFile);
}
std::string MimeAppsFile(const TAssociationFolders& f) { return f.ConfigHome + "/mimeapps.list"; }

std::string ReadOrEmpty(const std::string& path) {
  auto bytes = support::ReadWholeFile(path);
  return bytes ? bytes.Value() : std::string();
}

// The desktop entry of `id`: the user's first, then the system's (XDG_DATA_DIRS).
std::string FindDesktopEntry(const TAssociationFolders& f, const std::string& id) {
  // The user's data folder is searched before the system folders, so a user entry with the same id
  // shadows a system one.
  std::vector<std::string> roots{f.DataHome};
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // An unset or empty XDG_DATA_DIRS falls back to the freedesktop default list.
  std::string_view rest = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    // An empty component is skipped: for "a::b", after "a" is taken the rest is ":b", whose colon
    // sits at 0.
    if (colon != 0) roots.emplace_back(rest.substr(0, colon));
    // No further colon means the last component was just added.
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  for (const auto& root : roots) {
    const std::string path = root + "/applications/" + id;
    std::error_code error;
    // The first root holding a regular file wins; if that file cannot be read, the result is ""
    // and yields no Exec value.
    if (fs::is_regular_file(path, error)) return ReadOrEmpty(path);
  }
  return "";
}

// The program our desktop entry runs; empty when there is none.
std::string OurEntryProgram(const TAssociationFolders& f) {
  // Only the user's own desktop file under our id is read here, not system copies, because removal
  // deletes only that file.
  const auto exec = DesktopEntryValue(ReadOrEmpty(DesktopFile(f)), "Exec");
  const auto args = exec ? SplitExecValue(*exec) : std::vector<std::string>{};
  // The first word of Exec is the program; the result is empty when there is no Exec or it splits
  // into nothing.
  return args.empty() ? "" : args.front();
}

// Runs a cache tool on `folder` and waits for it up to 60 s. Empty, or why it failed.
std::string RunUpdateTool(const std::string& tool, const std::string& folder) {
  support::TEventLoop loop;
  support::TChild child(loop);
  support::TSpawnOptions options;
  options.NoInput = true;
  if (auto started = child.Start({tool, folder}, "", true, options); !started)
    return tool + " could not be started (" + started.Error().Message + ")";
  // A tool still running at the 60 s deadline is stopped rather than waited for any longer.
  if (!loop.RunUntil([&] { return child.Ended(); }, support::Clock::now() + std::chrono::seconds(60)))
    child.Stop(std::chrono::milliseconds(0), support::PumpMode::All);
  // Success needs both an ended child and exit code 0; a stopped or failing tool gives the
  // "failed" text.
  if (child.Ended() && child.ExitCode() == 0) return "";
  return tool + " " + folder + " failed";
}

std::string RunUpdateTools(const TAssociationFolders& f) {
  std::string warning;
  // The MIME database runs first, then the desktop database. A failure of one does not skip the
  // other, and both messages are joined by a newline.
  for (auto [tool, folder] : {std::pair{"update-mime-database", f.DataHome + "/mime"},
                              std::pair{"update-desktop-database", f.DataHome + "/applications"}}) {
    const std::string failed = RunUpdateTool(tool, folder);
    if (!failed.empty()) warning += (warning.empty() ? "" : "\n") + failed;
  }
  return warning;
}

support::Status MakeFolders(const TAssociationFolders& f) {
  // create_directories does not fail on folders that already exist; the first real error ends the
  // loop.
  for (const auto& folder : {f.DataHome + "/mime/packages", f.DataHome + "/applications", f.ConfigHome}) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return support::SystemError(error.value(), "Cannot create " + folder);
  }
  return {};
}

}  // namespace

TAssociationFolders AssociationFolders() {
  return {EnvFolder("XDG_DATA_HOME", "/.local/share"), EnvFolder("XDG_CONFIG_HOME", "/.config")};
}

bool IsAssociated(const std::string& runner) {
  const auto f = AssociationFolders();
  std::error_code error;
  if (!fs::is_regular_file(PackageFile(f), error)) return false;
  // Only the first listed default for the type is checked, so our entry listed after another
  // program's does not count.
  const auto ids = DefaultApplications(ReadOrEmpty(MimeAppsFile(f)), kScriptMimeType);
  if (ids.empty()) return false;
  const auto exec = DesktopEntryValue(FindDesktopEntry(f, ids.front()), "Exec");
  const auto args = exec ? SplitExecValue(*exec) : std::vector<std::string>{};
  return !args.empty() && args.front() == runner;
}

support::Result<std::string> RegisterAssociation(const std::string& runner) {
  const auto f = AssociationFolders();
  // An entry that cannot be built stops the registration before any folder or file is touched.
  const auto entry = RunnerDesktopEntry(runner);
  if (!entry)
    return support::TError{0, "The runner's path cannot be written into a desktop entry: " + runner};
  if (auto made = MakeFolders(f); !made) return made.Error();
  // mimeapps.list is read before anything is written, so the rewritten text starts from its
  // current contents.
  const std::string mimeApps = ReadOrEmpty(MimeAppsFile(f));
  for (auto [path, text] :
       {std::pair{PackageFile(f), ScriptMimePackage()}, std::pair{DesktopFile(f), *entry},
        std::pair{MimeAppsFile(f),
                  WithDefaultApplication(mimeApps, kScriptMimeType, kRunnerDesktopId)}}) {
    // The first failed write returns its error; files written before it stay in place.
    if (auto written = support::ReplaceFileAtomically(path, text); !written) return written.Error();
  }
  std::string warning = RunUpdateTools(f);
  // The result is verified by reading back rather than trusted from the writes; tool warnings are
  // returned only when the check passes.
  if (!IsAssociated(runner)) return support::TError{0, kRegistrationFailed};
  return warning;
}

support::Result<std::string> RemoveAssociation(const std::string& runner) {
  const auto f = AssociationFolders();
  // Our entry's name run by another installation's runner: that one's association, not ours.
  if (OurEntryProgram(f) != runner && !IsAssociated(runner)) return std::string();
  std::string failed;
  const std::string mimeApps = ReadOrEmpty(MimeAppsFile(f));
  // mimeapps.list is rewritten only when our default was actually in it.
  const std::string without = WithoutDefaultApplication(mimeApps, kScriptMimeType, kRunnerDesktopId);
  if (without != mimeApps)
    if (auto written = support::ReplaceFileAtomically(MimeAppsFile(f), without); !written)
      failed = written.Error().Message;
  for (const auto& path : {DesktopFile(f), PackageFile(f)}) {
    std::error_code error;
    // Removing a file that is absent is not an error; only the first real failure is kept for the
    // message.
    fs::remove(path, error);
    if (error && failed.empty()) failed = "Cannot remove " + path + ": " + error.message();
  }
  std::string warning = RunUpdateTools(f);
  // If the runner is still associated, an error is returned and it includes the first failure.
  // Otherwise the failures become warning lines placed before the tool warnings.
  if (IsAssociated(runner))
    return support::TError{0, "The association of .ftp files could not be removed" +
                                  (failed.empty() ? std::string() : ": " + failed)};
  if (!failed.empty()) warning = failed + (warning.empty() ? "" : "\n" + warning);
  return warning;
}

}  // namespace editor

/*
 * Checks and installs a downloaded add-on below a target folder. A ".zip" is first validated entry
 * by entry by CheckArchive; InstallArchive then makes sure no existing symlink or non-folder lies
 * on any entry's way, reads every file into memory, creates the listed folders and hands all files
 * to PlaceFiles. Any other download is read whole and placed under its own file name. PlaceFiles
 * writes each file as "<target>.addon-new", sets an existing target aside as "<target>.addon-old",
 * renames the new file in, and on the first failure undoes the files already placed in reverse
 * order. Backups are deleted only once every file is in place.
 */
#include "editor/core/addon_install.h"

#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "support/ini_file.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace editor {

namespace {

namespace fs = std::filesystem;
using support::Status;
using support::TError;

using TArchive = std::unique_ptr<zip_t, void (*)(zip_t*)>;

// Error code 0 marks a refusal rather than a system error, e.g. The archive entry "a/../b" holds
// an empty, "." or ".." part; nothing was installed.
TError Refused(const std::string& entry, const std::string& why) {
  return TError{0, "The archive entry \"" + entry + "\" " + why + "; nothing was installed"};
}

// Made on a Unix system with the file type of a symlink in the upper half of its attributes.
bool IsSymlink(zip_t* archive, zip_uint64_t index) {
  // Unix zips keep st_mode in the high 16 bits, so 0120777 << 16 yields S_IFLNK; when the
  // attributes cannot be read the entry is not treated as a symlink.
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Why the name must not become a path below the target folder, or empty.
std::string NameFault(const std::string& name) {
  // An empty result means the name is acceptable. One trailing "/" marks a folder and is dropped,
  // so "dir/" passes but "dir//" leaves "dir/", whose last part is empty and is refused; "a/b"
  // yields parts "a" and "b", and the loop stops once start passes the end.
  if (name.empty()) return "has no name";
  if (name[0] == '/') return "is an absolute path";
  if (name.find('\\') != std::string::npos) return "holds a backslash";
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 32) return "holds a control character";
  std::string_view rest = name;
  if (rest.ends_with('/')) rest.remove_suffix(1);
  size_t start = 0;
  while (start <= rest.size()) {
    const size_t end = std::min(rest.find('/', start), rest.size());
    const std::string_view part = rest.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return "holds an empty, \".\" or \"..\" part";
    start = end + 1;
  }
  return "";
}

// Each folder on the way from the target folder to `path` must be a real folder, or not
// exist yet: a symlink there would carry the file somewhere else.
Status CheckWay(const fs::path& target, const fs::path& relative, const std::string& entry) {
  // symlink_status does not follow links, so a link to a folder counts as a link. The walk ends at
  // the first missing part because nothing below it can exist yet; any other type, including an
  // unreadable status, is refused. The final check allows an existing regular file (it is
  // replaced) but not a folder or symlink.
  fs::path at = target;
  for (const fs::path& part : relative.parent_path()) {
    at /= part;
    std::error_code ec;
    const fs::file_status s = fs::symlink_status(at, ec);
    if (s.type() == fs::file_type::not_found) return {};
    if (s.type() != fs::file_type::directory) return Refused(entry, "would pass through " + at.string());
  }
  std::error_code ec;
  const fs::file_status s = fs::symlink_status(target / relative, ec);
  if (s.type() == fs::file_type::symlink || s.type() == fs::file_type::directory)
    return Refused(entry, "would replace " + (target / relative).string());
  return {};
}

// The stored size sets the buffer; a read that returns 0 or fails before that many bytes have
// arrived is an error.
support::Result<std::string> ReadEntry(zip_t* archive, const TArchiveEntry& entry, zip_uint64_t index) {
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive, index, 0), zip_fclose);
  if (!file) return TError{0, "Cannot read " + entry.Name + ": " + zip_strerror(archive)};
  std::string bytes(entry.Size, '\0');
  zip_uint64_t got = 0;
  while (got < entry.Size) {
    const zip_int64_t n = zip_fread(file.get(), bytes.data() + got, entry.Size - got);
    if (n <= 0) return TError{0, "Cannot read " + entry.Name + ": " + zip_file_strerror(file.get())};
    got += static_cast<zip_uint64_t>(n);
  }
  // A stored size that understates the data is a damaged (or hostile) archive.
  char extra = 0;
  if (zip_fread(file.get(), &extra, 1) != 0) return TError{0, "Cannot read " + entry.Name + ": size mismatch"};
  return bytes;
}

// A file in place: written beside its target, then renamed over it with the old one kept
// under a backup name until every file of the add-on is in place.
struct TPlaced {
  fs::path target, backup;
  // Set from symlink_status, so even a dangling symlink at the target counts as an old file to set
  // aside.
  bool hadOld = false;
};

// Runs in reverse so later files are rolled back first; each target gets its backup back or is
// removed, and errors are ignored.
void Undo(std::vector<TPlaced>& placed) {
  std::error_code ec;
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    if (it->hadOld) fs::rename(it->backup, it->target, ec);
    else fs::remove(it->target, ec);
  }
}

Status PlaceFiles(const std::vector<std::pair<fs::path, std::string>>& files) {
  std::vector<TPlaced> placed;
  for (const auto& [target, bytes] : files) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // The backup name is the target's full name plus ".addon-old".
    TPlaced p{target, target.string() + ".addon-old", fs::exists(fs::symlink_status(target, ec))};
    Status written = support::ReplaceFileAtomically(p.target.string() + ".addon-new", bytes, 0644);
    if (written && p.hadOld) {
      // The old file is moved aside only after the new bytes are safely written beside it.
      fs::rename(p.target, p.backup, ec);
      if (ec) written = support::SystemError(ec.value(), "Cannot set aside " + p.target.string());
    }
    if (written) {
      fs::rename(p.target.string() + ".addon-new", p.target, ec);
      if (ec) {
        written = support::SystemError(ec.value(), "Cannot write " + p.target.string());
        // When the rename in fails, this file's own backup is restored here because it is not yet
        // in `placed` for Undo.
        if (p.hadOld) fs::rename(p.backup, p.target, ec);
      }
    }
    if (!written) {
      // Removes any leftover ".addon-new" before the earlier files are rolled back.
      fs::remove(p.target.string() + ".addon-new", ec);
      Undo(placed);
      return written;
    }
    placed.push_back(std::move(p));
  }
  std::error_code ec;
  // Backups are removed only after every file is in place; a failed removal leaves the backup
  // behind without failing the install.
  for (const TPlaced& p : placed)
    if (p.hadOld) fs::remove(p.backup, ec);
  return {};
}

// CheckArchive stops at the first fault and otherwise pushes one entry per archive index in order,
// so position i in its list is archive index i here.
Status InstallArchive(const std::string& zipPath, const fs::path& target) {
  auto entries = CheckArchive(zipPath);
  if (!entries) return entries.Error();
  int code = 0;
  TArchive archive(zip_open(zipPath.c_str(), ZIP_RDONLY, &code), zip_discard);
  if (!archive) return TError{0, "Cannot open the archive " + zipPath};
  std::vector<std::pair<fs::path, std::string>> files;
  for (zip_uint64_t i = 0; i < entries.Value().size(); ++i) {
    const TArchiveEntry& entry = entries.Value()[i];
    const fs::path relative = fs::path(entry.Name).relative_path();
    // For a folder entry "docs/" the path checked is "docs/x", so "docs" itself must be a real
    // folder or absent.
    if (auto way = CheckWay(target, entry.Directory ? relative / "x" : relative, entry.Name); !way) return way;
    if (entry.Directory) continue;
    auto bytes = ReadEntry(archive.get(), entry, i);
    if (!bytes) return bytes.Error();
    files.emplace_back(target / relative, std::move(bytes.Value()));
  }
  // Folders are created only after every file has been read, so a read error leaves the target
  // folder untouched.
  for (const TArchiveEntry& entry : entries.Value())
    if (entry.Directory) {
      std::error_code ec;
      fs::create_directories(target / entry.Name, ec);
      if (ec) return support::SystemError(ec.value(), "Cannot create " + (target / entry.Name).string());
    }
  return PlaceFiles(files);
}

}  // namespace

std::string AddOnLocation(const std::string& settingsFile) {
  return support::Trim(support::TIniFile(settingsFile).ReadString("AddOns", "Location", ""));
}

std::string AddOnAddress(const std::string& location, const std::string& fileName) {
  std::string base = location;
  while (base.ends_with('/')) base.pop_back();
  std::string_view name = fileName;
  while (name.starts_with('/')) name.remove_prefix(1);
  return base + "/" + std::string(name);
}

bool IsCompleteDownload(int httpStatus, std::int64_t bodyBytes) {
  // A 204 reply or a 200 with 0 bytes does not count.
  return httpStatus >= 200 && httpStatus <= 299 && bodyBytes > 0;
}

support::Result<std::vector<TArchiveEntry>> CheckArchive(const std::string& zipPath) {
  int code = 0;
  // On failure libzip's error code is turned into its message text.
  TArchive archive(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code), zip_discard);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    TError e{0, "The download is no readable archive: " + std::string(zip_error_strerror(&error))};
    zip_error_fini(&error);
    return e;
  }
  std::vector<TArchiveEntry> entries;
  std::set<std::string> names;
  std::uint64_t total = 0;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
      return TError{0, "The archive is damaged; nothing was installed"};
    // Size is 0 when libzip does not report one; a trailing "/" marks a folder.
    TArchiveEntry entry{st.name, std::string_view(st.name).ends_with('/'), (st.valid & ZIP_STAT_SIZE) ? st.size : 0};
    if (const std::string fault = NameFault(entry.Name); !fault.empty()) return Refused(entry.Name, fault);
    if (IsSymlink(archive.get(), static_cast<zip_uint64_t>(i))) return Refused(entry.Name, "is a symlink");
    // Names are compared after Trim, so "a.txt" and "a.txt " count as stored twice.
    if (!names.insert(support::Trim(entry.Name)).second) return Refused(entry.Name, "is stored twice");
    total += entry.Size;
    // Counts the stored uncompressed sizes: two 200 MiB entries exceed 256 MiB at the second one.
    if (total > kMaxAddOnBytes) return Refused(entry.Name, "makes the add-on too large");
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) return TError{0, "The archive is empty; nothing was installed"};
  return entries;
}

Status InstallAddOn(const std::string& downloadedFile, const std::string& targetFolder) {
  std::error_code ec;
  fs::create_directories(targetFolder, ec);
  if (ec) return support::SystemError(ec.value(), "Cannot create " + targetFolder);
  const fs::path target = fs::path(targetFolder);
  const std::string name = fs::path(downloadedFile).filename().string();
  // The extension is compared lower-cased, so "X.ZIP" is extracted as an archive.
  if (support::LowerCase(fs::path(name).extension().string()) == ".zip")
    return InstallArchive(downloadedFile, target);
  auto bytes = support::ReadWholeFile(downloadedFile);
  if (!bytes) return bytes.Error();
  // The name comes from filename(), so it has no folder part and only the target itself is
  // checked.
  if (auto way = CheckWay(target, name, name); !way) return way;
  return PlaceFiles({{target / name, std::move(bytes.Value())}});
}

}  // namespace editor

// Zip archives: PREPAREZIP names the archive (and clears the password and the file list),
// ZIPPASSWORD sets the password, ADDTOZIP adds a file, a mask or a folder (its files, without
// subfolders) to the list, ZIP writes the archive with libzip. Entries are stored under their
// file names, deflated at level 9 (names with an already packed suffix are stored as they
// are); an entry of the same name in an existing archive is replaced. With a password every
// entry gets the traditional ZIP encryption, the one every unzip tool (and the file managers
// the archives' receivers use) can open; it is weak protection, and the README says so.
// libzip writes the new archive under a temporary name
// and renames it into place, so a failed ZIP leaves an existing archive as it was.
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "runner/commands/archive_family.h"
#include "runner/core/local_files.h"
#include "runner/core/text_routines.h"
#include "runner/ui/front_end.h"
#include "support/masks.h"
#include "support/text.h"

namespace runner_commands {

using support::TKeyword;
namespace fs = std::filesystem;

namespace {

struct TZipError {
  std::string message;
};

// Suffixes of files that are packed already; deflating them again gains nothing.
bool StoreUnpacked(const std::string& name) {
  static const char* const suffixes[] = {".gif", ".png", ".z",   ".zip", ".zoo", ".arc",
                                         ".lzh", ".arj", ".taz", ".tgz", ".lha"};
  const std::string lower = support::LowerCase(name);
  return std::any_of(std::begin(suffixes), std::end(suffixes), [&](const char* s) {
    const std::string_view suffix(s);
    return lower.size() > suffix.size() && lower.ends_with(suffix);
  });
}

bool IsRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);  // follows links
}

// The files one ADDTOZIP item names: a file, the files a mask in the last part matches, or
// the files directly in a folder. A plain name that is not there is an error; a mask that
// matches nothing adds nothing.
std::vector<fs::path> FilesOf(const std::string& path) {
  const fs::path p(path);
  const std::string name = p.filename().string();
  std::error_code ec;
  std::vector<fs::path> files;
  const bool mask = name.find_first_of("*?") != std::string::npos;
  const bool folder = !mask && fs::is_directory(p, ec);
  if (!mask && !folder) {
    if (!IsRegularFile(p)) throw TZipError{"File not found: " + path};
    return {p};
  }
  const fs::path dir = folder ? p : (p.has_parent_path() ? p.parent_path() : fs::path("."));
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if ((folder || support::MatchMask(it->path().filename().string(), name)) &&
        IsRegularFile(it->path()))
      files.push_back(it->path());
  }
  if (ec) throw TZipError{"Cannot list " + dir.string() + ": " + ec.message()};
  std::sort(files.begin(), files.end());
  return files;
}

std::string ArchiveError(zip_t* archive) {
  const zip_error_t* error = zip_get_error(archive);
  return std::string(zip_error_strerror(const_cast<zip_error_t*>(error))) + " (" +
         std::to_string(zip_error_code_zip(error)) + ")";
}

int RunIsOver(zip_t*, void* runner) {
  return static_cast<runner::TScriptOltavo*>(runner)->Finished() ? 1 : 0;
}
// libzip compresses while it closes the archive; Cancel and timers keep working meanwhile.
void Progress(zip_t*, double, void* runner) {
  static_cast<runner::TScriptOltavo*>(runner)->PumpMessages();
}

// Owns an open archive; without Commit the changes are dropped and the file stays as it was.
class TArchive {
 public:
  explicit TArchive(const std::string& path) {
    int code = 0;
    archive_ = zip_open(path.c_str(), ZIP_CREATE, &code);
    if (archive_ == nullptr) {
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      const std::string message = std::string(zip_error_strerror(&error)) + " (" +
                                  std::to_string(code) + ")";
      zip_error_fini(&error);
      throw TZipError{"Cannot open " + path + ": " + message};
    }
  }
  ~TArchive() {
    if (archive_ != nullptr) zip_discard(archive_);
  }
  TArchive(const TArchive&) = delete;
  TArchive& operator=(const TArchive&) = delete;

  void Add(const fs::path& file, const std::string& name, const std::string& password) {
    zip_source_t* source = zip_source_file(archive_, file.c_str(), 0, -1);
    if (source == nullptr) throw TZipError{file.string() + ": " + ArchiveError(archive_)};
    const zip_int64_t index =
        zip_file_add(archive_, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS);
    if (index < 0) {
      zip_source_free(source);
      throw TZipError{file.string() + ": " + ArchiveError(archive_)};
    }
    const auto at = static_cast<zip_uint64_t>(index);
    const bool store = StoreUnpacked(name);
    if (zip_set_file_compression(archive_, at, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 store ? 0 : 9) != 0 ||
        (!password.empty() &&
         zip_file_set_encryption(archive_, at, ZIP_EM_TRAD_PKWARE, password.c_str()) != 0))
      throw TZipError{file.string() + ": " + ArchiveError(archive_)};
  }

  void Commit(runner::TScriptOltavo& runner) {
    zip_register_cancel_callback_with_state(archive_, RunIsOver, nullptr, &runner);
    zip_register_progress_callback_with_state(archive_, 0.01, Progress, nullptr, &runner);
    if (zip_close(archive_) != 0) throw TZipError{ArchiveError(archive_)};
    archive_ = nullptr;
  }

 private:
  zip_t* archive_ = nullptr;
};

void WriteZip(runner::TScriptOltavo& runner, const std::string& archivePath,
              const std::string& password) {
  // Entry name -> file; the same file named twice is added once, two files of one name fail.
  std::map<std::string, fs::path> entries;
  std::error_code ec;
  for (const std::string& item : runner.ZipFileSpecs) {
    for (const fs::path& file :
         FilesOf(runner::MakeLocalPath(item, runner.CurrentLocalDir))) {
      if (fs::equivalent(file, archivePath, ec)) continue;  // never the archive into itself
      const std::string name = file.filename().string();
      const auto [it, added] = entries.emplace(name, file);
      if (!added && !fs::equivalent(it->second, file, ec))
        throw TZipError{"Two files would be stored as " + name + ": " + it->second.string() +
                        " and " + file.string()};
    }
  }
  if (entries.empty()) throw TZipError{"No files to add"};
  TArchive archive(archivePath);
  for (const auto& [name, file] : entries) {
    std::error_code sizeError;
    const auto size = fs::file_size(file, sizeError);
    runner.Ui().SetStatus("ZIP: " + name + " " + std::to_string(sizeError ? 0 : size));
    archive.Add(file, name, password);
  }
  archive.Commit(runner);
}

}  // namespace

std::string ArchiveNameOrSay(runner::TScriptOltavo& runner) {
  const std::string name = support::Trim(runner.Vars().GetVar("ZIPFILENAME"));
  if (name.empty())
    runner.WriteTranscript(runner::TranscriptKind::trAlways,
                           "   ---> Error: No filename for the ZIP has been defined ! ( see "
                           "command: \"PrepareZip\" )");
  return name;
}

namespace {

void Zip(runner::TScriptOltavo& runner) {
  runner.Success = false;
  const std::string name = ArchiveNameOrSay(runner);
  if (name.empty()) return;
  if (runner.ZipFileSpecs.empty()) {
    runner.WriteTranscript(runner::TranscriptKind::trAlways,
                           "   ---> Error: No files have been defined to to ZIP ! ( see "
                           "command: \"AddToZip\" )");
    return;
  }
  fs::path archivePath(runner::MakeLocalPath(name, runner.CurrentLocalDir));
  archivePath.replace_extension(".zip");
  try {
    WriteZip(runner, archivePath.string(),
             support::Trim(runner.Vars().GetVar("ZIPPASSWORD")).substr(0, kZipPasswordMax));
    runner.Success = true;
  } catch (const TZipError& e) {
    runner.WriteTranscript(runner::TranscriptKind::trAlways,
                           "   ---> Error: During ZIP: " + e.message);
  }
  runner.Ui().SetStatus("");
}

}  // namespace

bool RunZipStatement(runner::TScriptOltavo& runner, TKeyword keyword,
                     const std::string& argument) {
  const std::string first = runner::SplitTwoArgs(argument).first;
  if (keyword == TKeyword::PREPAREZIP) {
    runner.Vars().SetVar("ZIPFILENAME", first);
    runner.Vars().SetVar("ZIPPASSWORD", "");
    runner.ZipFileSpecs.clear();
  } else if (keyword == TKeyword::ZIPPASSWORD) {
    runner.Vars().SetVar("ZIPPASSWORD", first);
  } else if (keyword == TKeyword::ADDTOZIP) {
    runner.ZipFileSpecs.push_back(first);
  } else if (keyword == TKeyword::ZIP) {
    Zip(runner);
  } else {
    return false;
  }
  return true;
}

}  // namespace runner_commands

// UNZIP [target] [dirs]: extracts every entry of the archive PREPAREZIP named (or the ".zip"
// file ZIP made of that name when nothing has the name itself) into the target
// folder (the current local folder when none is given), replacing files of the same name;
// with "dirs" the folders stored in the entry names are kept, else only the file names are.
// An entry whose name could point outside the target ("../x", "/abs", "a\b") is skipped with
// an error line. Each file is written under a temporary name and renamed into place when it
// was read completely (checksum and password verified), so a failed entry leaves an existing
// file as it was. Any failed entry sets Success false.
#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <memory>

#include "runner/commands/archive_family.h"
#include "runner/core/local_files.h"
#include "runner/core/text_routines.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace runner_commands {

using support::TKeyword;
namespace fs = std::filesystem;

TEntryPath SafeEntryPath(std::string_view name, bool keepDirs) {
  TEntryPath out;
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos)
    return out;
  if (name.back() == '/') {
    out.directory = true;
    name.remove_suffix(1);
  }
  std::string last;
  for (size_t start = 0;;) {
    const size_t slash = name.find('/', start);
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return TEntryPath{};
    last = std::string(part);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  out.safe = true;
  out.path = keepDirs ? std::string(name) : last;
  return out;
}

namespace {

using TArchivePtr = std::unique_ptr<zip_t, decltype(&zip_discard)>;

std::string ZipErrorText(zip_error_t* error) {
  return std::string(zip_error_strerror(error)) + " (" + std::to_string(zip_error_code_zip(error)) +
         ")";
}

// Writes one entry to `path`; an error message, or empty on success.
std::string ExtractEntry(zip_t* archive, zip_uint64_t index, const std::string& path) {
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (file == nullptr) return ZipErrorText(zip_get_error(archive));
  support::TReplacementFile out(path);
  support::Status status = out.Open();
  std::string error = status ? "" : status.Error().Message;
  char buffer[65536];
  while (error.empty()) {
    const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      error = ZipErrorText(zip_file_get_error(file));
      break;
    }
    status = out.Write(std::string_view(buffer, static_cast<size_t>(n)));
    if (!status) error = status.Error().Message;
  }
  zip_fclose(file);
  if (!error.empty()) return error;
  status = out.Commit();
  if (!status) return status.Error().Message;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive, index, 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME) != 0) {
    const timespec times[2] = {{st.mtime, 0}, {st.mtime, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);  // the stored date, as far as possible
  }
  return "";
}

class TUnzip {
 public:
  TUnzip(runner::TScriptOltavo& runner, std::string target, bool keepDirs)
      : runner_(runner), target_(std::move(target)), keepDirs_(keepDirs) {}

  // False when anything failed; each failure was written as an error line.
  bool Run(const std::string& archivePath, const std::string& password) {
    int code = 0;
    TArchivePtr archive(zip_open(archivePath.c_str(), ZIP_RDONLY, &code), zip_discard);
    if (!archive) {
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      Fail("Cannot open " + archivePath + ": " + ZipErrorText(&error));
      zip_error_fini(&error);
      return false;
    }
    if (!password.empty()) zip_set_default_password(archive.get(), password.c_str());
    std::error_code ec;
    fs::create_directories(target_, ec);
    if (ec) return Fail("Cannot create " + target_ + ": " + ec.message());
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count && !runner_.Finished(); ++i) {
      Entry(archive.get(), static_cast<zip_uint64_t>(i));
      runner_.PumpMessages();
    }
    return ok_;
  }

 private:
  bool Fail(const std::string& message) {
    runner_.WriteTranscript(runner::TranscriptKind::trAlways,
                            "   ---> Error: During UNZIP: " + message);
    ok_ = false;
    return false;
  }

  void Entry(zip_t* archive, zip_uint64_t index) {
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    const std::string name = raw != nullptr ? raw : "";
    const TEntryPath entry = SafeEntryPath(name, keepDirs_);
    if (!entry.safe) {
      Fail("Entry \"" + name + "\" skipped: its name is not a safe local path");
      return;
    }
    if (entry.directory && !keepDirs_) return;
    const fs::path path = fs::path(target_) / entry.path;
    std::error_code ec;
    fs::create_directories(entry.directory ? path : path.parent_path(), ec);
    if (ec) {
      Fail("Entry \"" + name + "\": cannot create " + path.parent_path().string() + ": " +
           ec.message());
      return;
    }
    if (entry.directory) return;
    const std::string error = ExtractEntry(archive, index, path.string());
    if (!error.empty()) Fail("Entry \"" + name + "\": " + error);
  }

  runner::TScriptOltavo& runner_;
  std::string target_;
  bool keepDirs_;
  bool ok_ = true;
};

void Unzip(runner::TScriptOltavo& runner, const std::string& argument) {
  runner.Success = false;
  const std::string name = ArchiveNameOrSay(runner);
  if (name.empty()) return;
  const auto [target, option] = runner::SplitTwoArgs(argument);
  TUnzip unzip(runner,
               target.empty() ? runner.CurrentLocalDir
                              : runner::MakeLocalPath(target, runner.CurrentLocalDir),
               support::SameText(option, "dirs"));
  // ZIP stores "backup.tmp" as backup.zip; UNZIP finds it there when no file has the name
  // as written.
  std::string archivePath = runner::MakeLocalPath(name, runner.CurrentLocalDir);
  std::error_code ec;
  if (!fs::exists(archivePath, ec)) {
    const std::string zipPath = fs::path(archivePath).replace_extension(".zip").string();
    if (fs::exists(zipPath, ec)) archivePath = zipPath;
  }
  runner.Success = unzip.Run(
      archivePath,
      support::Trim(runner.Vars().GetVar("ZIPPASSWORD")).substr(0, kZipPasswordMax));
}

}  // namespace

bool RunUnzipStatement(runner::TScriptOltavo& runner, TKeyword keyword,
                       const std::string& argument) {
  if (keyword != TKeyword::UNZIP) return false;
  Unzip(runner, argument);
  return true;
}

}  // namespace runner_commands

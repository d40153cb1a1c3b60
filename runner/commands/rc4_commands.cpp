// RC4 encryption of files and texts: ENCRYPTPASSWORD, ENCRYPTFILE, DECRYPTFILE, ENCRYPTSTRING,
// DECRYPTSTRING. ENCRYPTFILE writes name + ".rc4"; DECRYPTFILE drops the last extension. With
// a mask every matching file gets the target's extension in place of its own (a.txt gives
// a.rc4). Each file is written under a temporary name and renamed into place, so a mask whose
// outputs are its inputs (ENCRYPTFILE *.rc4) transforms them in place instead of truncating
// them, and a failure leaves an existing target as it was. A failed file is named in the
// transcript, appended to the exceptions log next to the target, and sets Success false.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <set>
#include <vector>

#include "runner/commands/archive_family.h"
#include "runner/core/local_files.h"
#include "runner/core/runner_error.h"
#include "runner/core/text_routines.h"
#include "support/local_files.h"
#include "support/masks.h"
#include "support/rc4.h"
#include "support/text.h"

namespace runner_commands {

using support::TKeyword;
namespace fs = std::filesystem;

namespace {

// The runner program is "corvane"; the log is named after it.
constexpr char kExceptionsLog[] = "corvane.Exceptions.log";

// The folder part with its trailing "/", or empty.
std::string DirOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string NameOf(const std::string& path) { return path.substr(DirOf(path).size()); }
// The extension of a file name, from its last "."; empty without one.
std::string ExtOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}
std::string ChangeExt(const std::string& name, const std::string& ext) {
  return name.substr(0, name.size() - ExtOf(name).size()) + ext;
}

// One line per failed file; the log is best effort, its own errors are ignored.
void LogException(const std::string& logPath, const std::string& entry,
                  const std::string& message) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M", &local);
  const std::string line =
      std::string(stamp) + " File: \"" + entry + "\" Exception Message: " + message + "\r\n";
  const int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)support::WriteAll(fd, line);
  ::close(fd);
}

class TFileTransform {
 public:
  TFileTransform(runner::TScriptOltavo& runner, std::string command, const support::TRc4& cipher)
      : runner_(runner), command_(std::move(command)), cipher_(cipher) {}

  // Transforms every file `source` names into `target`; false when any failed.
  bool Run(const std::string& source, const std::string& target);

 private:
  void Fail(const std::string& entry, const std::string& message) {
    LogException(logPath_, entry, message);
    runner_.WriteTranscript(runner::TranscriptKind::trAlways,
                            "   ---> Error: During " + command_ + ": " + message);
    ok_ = false;
  }
  void One(const std::string& dir, const std::string& name, const std::string& output);

  runner::TScriptOltavo& runner_;
  std::string command_;
  const support::TRc4& cipher_;
  std::string logPath_;
  std::set<std::string> inputs_, written_;
  bool ok_ = true;
};

bool TFileTransform::Run(const std::string& source, const std::string& target) {
  logPath_ = DirOf(target) + kExceptionsLog;
  const std::string dir = DirOf(source), mask = NameOf(source);
  if (mask.find_first_of("*?") == std::string::npos) {
    One(dir, mask, target);
    return ok_;
  }
  // The matches are taken before anything is written, so new outputs are not picked up.
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (support::MatchMask(name, mask)) names.push_back(name);
  }
  if (ec) {
    Fail(mask, "Cannot list " + (dir.empty() ? std::string(".") : dir) + ": " + ec.message());
    return false;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) inputs_.insert(dir + name);
  const std::string outDir = DirOf(target), ext = ExtOf(NameOf(target));
  for (const std::string& name : names) One(dir, name, outDir + ChangeExt(name, ext));
  return ok_;
}

void TFileTransform::One(const std::string& dir, const std::string& name,
                         const std::string& output) {
  const std::string input = dir + name;
  struct stat st {};
  if (::stat(input.c_str(), &st) != 0) {
    Fail(name, support::LastSystemError("Cannot open " + input).Message);
    return;
  }
  if (S_ISDIR(st.st_mode)) return;  // folders are passed over, as the search always did
  if (!S_ISREG(st.st_mode)) {
    Fail(name, "Not a regular file: " + input);
    return;
  }
  // A mask can map two files onto one output (a.txt and a.doc both give a.rc4) or onto a file
  // still to be read; the first output stands and the other file fails.
  if (output != input && (inputs_.count(output) != 0 || written_.count(output) != 0)) {
    Fail(name, "Not written: " + output + " is another file of this command");
    return;
  }
  const support::Status status = support::Rc4TransformFile(input, output, cipher_);
  if (!status) {
    Fail(name, status.Error().Message);
    return;
  }
  written_.insert(output);
}

void EncryptFile(runner::TScriptOltavo& runner, bool encrypt, const std::string& argument) {
  runner.Success = false;
  const std::string command = encrypt ? "ENCRYPTFILE" : "DECRYPTFILE";
  const std::string key = support::Trim(runner.Vars().GetVar("SCRAMBLEPASSWORD"));
  if (key.empty()) {
    runner.WriteTranscript(runner::TranscriptKind::trAlways,
                           std::string("   ---> Error: No password for the ") +
                               (encrypt ? "encryption" : "Decryption") +
                               " has been defined ! ( see command: \"ENCRYPTPASSWORD\" )");
    return;
  }
  const auto cipher = support::TRc4::FromKeyText(key);
  if (!cipher) {
    runner.WriteTranscript(runner::TranscriptKind::trAlways,
                           "   ---> Error: During " + command + ": " + cipher.Error().Message);
    return;
  }
  const std::string source =
      runner::MakeLocalPath(runner::SplitTwoArgs(argument).first, runner.CurrentLocalDir);
  const std::string target =
      encrypt ? source + ".rc4" : DirOf(source) + ChangeExt(NameOf(source), "");
  TFileTransform transform(runner, command, cipher.Value());
  runner.Success = transform.Run(source, target);
}

// Texts are combined in the blocks files use, so a long text decrypts the same way.
void TransformString(runner::TScriptOltavo& runner, const std::string& argument) {
  const auto [text, key] = runner::SplitTwoArgs(argument);
  const auto cipher = support::TRc4::FromKeyText(key);
  if (!cipher) throw runner::ERunnerError(cipher.Error().Message);
  std::string result = text;
  for (size_t at = 0; at < result.size(); at += support::kRc4BlockSize)
    cipher.Value().Apply(result.data() + at, std::min(support::kRc4BlockSize, result.size() - at));
  runner.Vars().SetVar("StringResult", result);
}

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::ENCRYPTPASSWORD,
     .run = [](const TStatementCall& c) { c.runner.Vars().SetVar("SCRAMBLEPASSWORD", runner::Unquote(c.argument)); }},
    {.keyword = TKeyword::ENCRYPTFILE, .run = [](const TStatementCall& c) { EncryptFile(c.runner, true, c.argument); }},
    {.keyword = TKeyword::DECRYPTFILE, .run = [](const TStatementCall& c) { EncryptFile(c.runner, false, c.argument); }},
    {.keyword = TKeyword::ENCRYPTSTRING, .run = [](const TStatementCall& c) { TransformString(c.runner, c.argument); }},
    {.keyword = TKeyword::DECRYPTSTRING, .run = [](const TStatementCall& c) { TransformString(c.runner, c.argument); }},
};

}  // namespace

std::span<const TStatementRow> EncryptionStatements() { return kRows; }

}  // namespace runner_commands

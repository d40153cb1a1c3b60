/*
 * Writes transcript lines to the history file and to the screen transcript, filtering each by kind
 * through Suppressed. WriteTranscript puts kLogLinePrefix before each line. Engine lines that
 * already begin with STATUS:, SENT: or ERROR: go to the file as they are. The file is reopened in
 * append mode for every line.
 */
#include "runner/core/transcript.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runner/core/runner_error.h"
#include "support/date_time.h"
#include "support/regional.h"
#include "support/text.h"

namespace runner {

bool TTranscript::Suppressed(TranscriptKind kind) const {
  switch (kind) {
    case TranscriptKind::trCommand: return skipCommandLog_;
    case TranscriptKind::trExecution: return skipExecutionLog_;
    case TranscriptKind::trResult: return skipResultLog_;
    // trAlways lines, which Log writes, are not switched off by the SKIP...LOG statements.
    case TranscriptKind::trAlways: return false;
  }
  return false;
}

void TTranscript::AppendToFile(const std::string& line) {
  // With logging skipped or no file name set, the line is dropped silently; WriteTranscript still
  // passes it to the screen.
  if (skipLogging_ || logFileName_.empty()) return;
  const int fd = ::open(logFileName_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    throw ERunnerError("Cannot write the log file " + logFileName_ + ": " + std::strerror(errno));
  const std::string bytes = line + "\r\n";
  size_t done = 0;
  // Loops over partial writes. EINTR retries, while an error or a zero-byte write closes the file
  // and throws.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // errno is saved before close, which may change it.
      const int err = errno;
      ::close(fd);
      throw ERunnerError("Cannot write the log file " + logFileName_ + ": " + std::strerror(err));
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

void TTranscript::WriteTranscript(TranscriptKind kind, const std::string& text) {
  if (Suppressed(kind)) return;
  const std::string line = kLogLinePrefix + support::Trim(text);
  AppendToFile(line);
  screen_.Append(line);
}

void TTranscript::WriteEngineMessage(TranscriptKind kind, const std::string& text) {
  if (Suppressed(kind) || text.empty()) return;
  const std::string t = support::Trim(text);
  // rfind at position 0 tests for a prefix only.
  if (t.rfind("STATUS:", 0) == 0 || t.rfind("SENT:", 0) == 0 || t.rfind("ERROR:", 0) == 0)
    AppendToFile(t);
  else
    AppendToFile(kLogLinePrefix + t);
}

void TTranscript::WriteEngineLine(TranscriptKind kind, const std::string& text) {
  // Blank lines reach neither the file nor the screen; the screen gets the untrimmed text.
  if (Suppressed(kind) || support::Trim(text).empty()) return;
  WriteEngineMessage(kind, text);
  screen_.Append(text);
}

void TTranscript::SkipLoggingFromNowOn() {
  skipLogging_ = true;
  // Removes the history file written so far; later lines are dropped by AppendToFile until
  // ResetSkipLogging.
  if (!logFileName_.empty()) ::unlink(logFileName_.c_str());
}

std::string DateStamp() {
  support::TDateTime now = support::NowLocal();
  now.Year = support::NormalizeYear(now.Year);
  return support::DateText(now);
}

}  // namespace runner

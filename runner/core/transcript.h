#pragma once
// The run's transcript: each line goes to the screen transcript and, unless logging is off,
// is appended to the history file (opened, written and closed per line, so the file on disk
// is complete at any moment, even when the run is cancelled).
// Tests: tests/runner/transcript_test.cpp
#include <string>

#include "runner/core/screen_transcript.h"

namespace runner {

enum class TranscriptKind { trCommand = 0, trExecution = 1, trResult = 2, trAlways = 3 };

// The prefix of every history-file line written by WriteTranscript.
inline constexpr const char* kLogLinePrefix = "            |";

class TTranscript {
 public:
  explicit TTranscript(runner_ui::IFrontEnd* frontEnd = nullptr) : screen_(frontEnd) {}

  void SetLogFileName(const std::string& name) { logFileName_ = name; }
  const std::string& LogFileName() const { return logFileName_; }

  // Throws ERunnerError when the history file cannot be written.
  void WriteTranscript(TranscriptKind kind, const std::string& text);
  // A line of the engine's own transcript: already on screen; only the file is written.
  void WriteEngineMessage(TranscriptKind kind, const std::string& text);
  // A line of the engine's transcript control, which draws nothing here: on screen as the
  // control shows it, and in the file as WriteEngineMessage writes it.
  void WriteEngineLine(TranscriptKind kind, const std::string& text);

  // LOG, CLEARLOG, SKIPLOGGING and the SKIP...LOG statements.
  void Log(const std::string& text) { WriteTranscript(TranscriptKind::trAlways, text); }
  void ClearScreen() { screen_.Clear(); }
  void SkipLoggingFromNowOn();  // deletes the history file
  void SetSkipCommandLog() { skipCommandLog_ = true; }
  void SetSkipExecutionLog() { skipExecutionLog_ = true; }
  void SetSkipResultLog() { skipResultLog_ = true; }
  void ResetSkipLogging() { skipLogging_ = false; }

  bool SkipLogging() const { return skipLogging_; }
  bool Suppressed(TranscriptKind kind) const;
  const TScreenTranscript& Screen() const { return screen_; }

 private:
  void AppendToFile(const std::string& line);

  TScreenTranscript screen_;
  std::string logFileName_;
  bool skipLogging_ = false;
  bool skipCommandLog_ = false;
  bool skipExecutionLog_ = false;
  bool skipResultLog_ = false;
};

// The current date in the short date format (years through the year window).
std::string DateStamp();

}  // namespace runner

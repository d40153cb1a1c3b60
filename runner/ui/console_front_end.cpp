#include "runner/ui/console_front_end.h"

namespace runner_ui {

void TConsoleFrontEnd::TranscriptLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fputc('\n', out_);
  // Line-buffered by hand: cron and CI read the output while the run goes on.
  std::fflush(out_);
}

void TConsoleFrontEnd::ShowStartError(const std::string& message) {
  std::fprintf(err_, "corvane: %s\n", message.c_str());
  std::fflush(err_);
}

bool TConsoleFrontEnd::Confirm(const std::string&) {
  // Nobody can answer: the safe answer is no (the caller notes it in the transcript).
  return false;
}

}  // namespace runner_ui

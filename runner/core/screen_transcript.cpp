/*
 * Keeps the transcript's lines, dropping the oldest once there are more than kMaxLines, and passes
 * each append or clear on to the front end when one is attached.
 */
#include "runner/core/screen_transcript.h"

#include "runner/ui/front_end.h"

namespace runner {

void TScreenTranscript::Append(const std::string& line) {
  lines_.push_back(line);
  while (lines_.size() > kMaxLines) lines_.pop_front();
  if (frontEnd_ != nullptr) frontEnd_->TranscriptLine(line);
}

void TScreenTranscript::Clear() {
  lines_.clear();
  if (frontEnd_ != nullptr) frontEnd_->TranscriptCleared();
}

}  // namespace runner

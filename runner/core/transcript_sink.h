#pragma once
// How the runner core's helpers write a transcript line without knowing the runner object:
// the runner passes a callable that forwards to its WriteTranscript.
#include <functional>
#include <string>

#include "runner/core/transcript.h"

namespace runner {

using TWriteLine = std::function<void(TranscriptKind kind, const std::string& text)>;

}  // namespace runner

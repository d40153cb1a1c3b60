#pragma once
// The system's event log: scripts report information, warnings and errors under a source
// name (the script's file name). Here it is syslog (facility user), behind an interface that
// tests replace with a recorder.
// Tests: tests/commands/system_commands_test.cpp
#include <string>
#include <string_view>

#include "support/result.h"

namespace support {

enum class TEventKind { Information = 1, Warning = 2, Error = 3 };

// At most this many bytes of a source name are kept.
inline constexpr size_t kMaxEventSource = 63;

class IEventLog {
 public:
  virtual ~IEventLog() = default;
  virtual Status WriteEvent(std::string_view source, TEventKind kind, int category,
                            std::string_view text) = 0;
};

// Writes "text", or "[category N] text" for a category other than 0, with the priority of the
// kind (info, warning, err) and the source cut to kMaxEventSource bytes as the identity.
class TSyslogEventLog : public IEventLog {
 public:
  Status WriteEvent(std::string_view source, TEventKind kind, int category,
                    std::string_view text) override;
};

// The text an event is recorded with.
std::string EventText(int category, std::string_view text);

}  // namespace support

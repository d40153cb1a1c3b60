/*
 * Formats each event's text with an optional category prefix and writes it to syslog under the cut
 * source name, opening and closing the log around each event.
 */
#include "support/event_log.h"

#include <syslog.h>

namespace support {

// Category 5 and "disk full" give "[category 5] disk full"; category 0 leaves the text unchanged.
std::string EventText(int category, std::string_view text) {
  std::string out;
  if (category != 0) out = "[category " + std::to_string(category) + "] ";
  return out.append(text);
}

Status TSyslogEventLog::WriteEvent(std::string_view source, TEventKind kind, int category,
                                   std::string_view text) {
  // openlog keeps the pointer: the identity must outlive the call to syslog.
  const std::string ident(source.substr(0, kMaxEventSource));
  // A kind outside the three cases keeps LOG_INFO.
  int priority = LOG_INFO;
  switch (kind) {
    case TEventKind::Information:
      priority = LOG_INFO;
      break;
    case TEventKind::Warning:
      priority = LOG_WARNING;
      break;
    case TEventKind::Error:
      priority = LOG_ERR;
      break;
  }
  ::openlog(ident.c_str(), LOG_PID, LOG_USER);
  ::syslog(priority, "%s", EventText(category, text).c_str());
  ::closelog();
  // syslog reports no errors, so every write returns success.
  return {};
}

}  // namespace support

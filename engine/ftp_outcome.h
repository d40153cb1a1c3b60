#pragma once
// TFtpOutcome: how one FTP operation ended, as a value. A synchronous call returns it, and it
// stays readable afterwards (TMFtp::LastOutcome); an asynchronous caller hears it once through
// TMFtp::OnOperationDone. The published events carry the same error.
// Tests: tests/engine/ftp_outcome_test.cpp
#include <optional>
#include <string>

#include "engine/ftp_codes.h"

namespace engine {

struct TFtpOutcome {
  bool Ok = true;
  // The error event that ended the operation (its code and text); empty when none was told,
  // as for a transfer skipped while the host is cancelling.
  std::optional<FtpError> Error;
  std::string Text;
  // The server's final reply that the operation failed on; empty when no reply did.
  std::string Reply;
  // A WinSock number for a network failure, an errno for a local file; 0 when none.
  int SystemError = 0;
};

}  // namespace engine

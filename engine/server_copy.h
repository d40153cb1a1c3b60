#pragma once
// TServerCopy: copies files from the server of one session (the source) straight to the
// server of another (the target); the data connection runs between the two servers and the
// client only steers both control connections. Per file: TYPE I on both, PASV on the target,
// PORT on the source with the target's address, RETR on the source (a refused RETR is tried
// again with a new PASV, a bounded number of times), then STOR on the target once the source
// has begun. Both final replies are awaited before the file counts as done, so no late reply
// is left to answer a later command; when one side fails, the other is aborted.
//
// The address given to the source is the target's control connection peer, with the port of
// its PASV reply: the address a PASV reply names is not trusted (it could point the source
// server at a third host), as for our own data connections.
// Tests: tests/engine/server_copy_test.cpp (fake servers), tests/commands/server_copy_commands_test.cpp
// (real servers)
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ftp.h"

namespace engine {

struct TServerCopyResult {
  bool Ok = false;
  std::string Error{};  // why the file failed: the step and the server's reply
};

class TServerCopy {
 public:
  TServerCopy(TMFtp& source, TMFtp& target) : source_(source), target_(target) {}

  // How often RETR is sent for one file before its refusal counts.
  int RetrieveAttempts = 3;
  // Seconds each final reply (of RETR and of STOR) may take after the transfer began.
  std::int32_t TransferTimeOut = 600;

  // Copies `name` from the source's current directory to the target's, under the same name.
  // Returns once both servers are done with it; both sessions are idle then.
  TServerCopyResult CopyFile(const std::string& name);

 private:
  // TYPE I and PASV on the target, PORT on the source; "" when done, else the failure.
  std::string PointSourceAtTarget();
  // RETR until one is accepted (1xx) or the attempts are used up; "" when the source began.
  std::string Retrieve(const std::string& name);
  // Waits until `done` holds or the host's stop check does; false when stopped.
  bool Wait(const std::function<bool()>& done);
  // Waits for both final replies, aborting the other side when one fails; false when stopped.
  bool AwaitBoth();
  // Aborts what still runs and waits for its end.
  void AbortBoth();

  TMFtp& source_;
  TMFtp& target_;
};

}  // namespace engine

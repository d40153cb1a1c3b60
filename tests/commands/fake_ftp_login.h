#pragma once
// Test helper for the FTP command families against the scripted fake server: the login script
// (whatever probes the engine makes, and the TYPE changes, answered as they come) and the
// runner's engine logged in to it.
#include <cstdint>
#include <string>

#include "tests/commands/command_runner.h"
#include "test_support/fake_ftp.h"

namespace testing_support {

inline const std::string kFakeLogin =
    "< 220 fake ready\n> USER anna\n< 331 Password\n> PASS secret\n< 230 In\n"
    "allow SYST => 215 UNIX Type: L8\nallow REST 0 => 350 Restarting at 0\n"
    "allow PWD => 257 \"/\" is the current directory\nallow TYPE * => 200 Type set\n";

// The runner's engine logged in to `server` (passive, as anna), each reply awaited for
// `replyTimeOut` seconds.
inline engine::TFtpOutcome ConnectFake(TCommandRunner& r, const TFakeFtp& server, int replyTimeOut) {
  engine::TZrNMFTP& ftp = r.Ftp().FTP;
  ftp.SetServer("127.0.0.1");
  ftp.Port = static_cast<std::uint16_t>(server.Port());
  ftp.Username = "anna";
  ftp.Password = "secret";
  ftp.Passive = true;
  ftp.ReplyTimeOut = replyTimeOut;
  return ftp.ConnectAndWait();
}

}  // namespace testing_support

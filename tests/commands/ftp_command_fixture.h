#pragma once
// Test helper for the FTP command families: a login to a real server (TFtpPeer) straight
// through the engine, so a test of transfers does not depend on the CONNECT statement.
#include <cstdint>

#include "runner/commands/ftp_connection.h"
#include "tests/commands/command_runner.h"
#include "test_support/ftp_peer.h"

namespace testing_support {

// Logs the runner's connection in to `peer` on 127.0.0.1.
inline engine::TFtpOutcome ConnectFtpPeer(TCommandRunner& r, const TFtpPeer& peer, bool passive = true) {
  engine::TZrNMFTP& ftp = r.Ftp().FTP;
  ftp.SetServer("127.0.0.1");
  ftp.Port = static_cast<std::uint16_t>(peer.Port());
  ftp.Username = peer.User();
  ftp.Password = peer.Pass();
  ftp.Passive = passive;
  ftp.TimeOut = 10;
  return ftp.ConnectAndWait();
}

}  // namespace testing_support

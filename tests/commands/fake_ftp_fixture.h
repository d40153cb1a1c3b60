#pragma once
// Test helper for the FTP command families against the scripted fake server
// (tests/fake_ftp/fake_ftp.py documents the script steps): a login that answers the engine's
// probes as they come, the steps of a listing and of a download, and the runner's engine
// logged in to the fake server.
#include <cstdint>
#include <string>

#include "runner/commands/ftp_connection.h"
#include "test_support/fake_ftp.h"
#include "tests/commands/command_runner.h"

namespace testing_support {

// The login as anna, whatever probes it makes, the TYPE changes, and PWD answered with "/"
// wherever the script does not expect it.
inline const std::string kFakeLogin =
    "< 220 fake ready\n> USER anna\n< 331 Password\n> PASS secret\n< 230 In\n"
    "allow SYST => 215 UNIX Type: L8\nallow FEAT => 500 FEAT not understood\nallow REST 0 => 350 Restarting at 0\n"
    "allow PWD => 257 \"/\" is the current directory\nallow TYPE * => 200 Type set\n";

// Listing lines (a file of `size` bytes, a directory) for FakeList.
inline std::string FakeEntry(const std::string& name, size_t size) {
  return "data line -rw-r--r-- 1 u g " + std::to_string(size) + " Jan 01 2024 " + name + "\n";
}
inline std::string FakeDirEntry(const std::string& name) {
  return "data line drwxr-xr-x 2 u g 4096 Jan 01 2024 " + name + "\n";
}
// A passive LIST that sends `entries`.
inline std::string FakeList(const std::string& entries) {
  return "> PASV\npasv\n> LIST\n< 150 Here\n" + entries + "data close\n< 226 Done\n";
}
// A passive RETR of `name` up to its 150 reply; `body` sends the data and the final reply.
inline std::string FakeRetr(const std::string& name, size_t size, const std::string& body) {
  return "> PASV\npasv\n> RETR " + name + "\n< 150 Opening BINARY mode data connection for " + name + " (" +
         std::to_string(size) + " bytes)\n" + body;
}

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

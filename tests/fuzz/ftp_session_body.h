#pragma once
// Fuzz body of the FTP session (shared by tests/fuzz/ftp_session_fuzz.cpp and the smoke test
// tests/engine/ftp_fuzz_smoke_test.cpp): whole login and command step machines of TMFtp fed
// with arbitrary server bytes through a transport in memory, with operations started between
// the chunks (listings and downloads too, up to their data connection). Whatever the server sends, nothing crashes, no command that leaves holds a line
// break, and the current directory never holds a backslash.
//
// Input: byte 0 picks the proxy scheme, AutoRetry and whether a proxy server is set; byte 1
// the server family; then records: a length byte L < 0xC0 followed by L + 1 bytes of reply
// text, or a byte from 0xC0 on that starts an operation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ftp.h"
#include "engine/ftp_paths.h"
#include "support/event_loop.h"

namespace fuzz {

inline void CheckFtp(bool condition) {
  if (!condition) std::abort();
}

class TMemoryFtp : public engine::TMFtp {
 public:
  using TMFtp::TMFtp;
  void Open() {
    open_ = true;
    SocketConnected();
  }
  void Feed(std::string_view bytes) {
    if (open_) ReceiveBytes(bytes);
  }

 protected:
  bool ControlOpen() const override { return open_; }
  void WriteControl(const std::string& bytes) override {
    CheckFtp(bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n");
    CheckFtp(!engine::HasLineBreak(std::string_view(bytes).substr(0, bytes.size() - 2)));
  }
  void CloseControl() override {
    if (!open_) return;
    open_ = false;
    ConnectionLost();
  }

 private:
  bool open_ = false;
};

inline void RunOperation(engine::TMFtp& ftp, std::uint8_t code) {
  switch (code % 13) {
    case 0: ftp.ChangeDir("a b"); break;
    case 1: ftp.ChangeDir(""); break;
    case 2: ftp.ChangeDirUp(); break;
    case 3: ftp.MakeDir("d"); break;
    case 4: ftp.RemoveDir("/d"); break;
    case 5: ftp.DeleteFile("f"); break;
    case 6: ftp.Rename("a", "b"); break;
    case 7: ftp.SendCommand("SITE X"); break;
    case 8: ftp.Quit(); break;
    case 9: ftp.Cancel(); break;
    case 10: ftp.ChangeDir("x\r\nDELE y"); break;
    // The transfer steps up to the data connection: TYPE, PASV and its reply's port (the
    // connect then fails at once: the memory transport has no peer address), and a
    // download whose local folder does not exist.
    case 11: ftp.Passive = true; ftp.List(); break;
    case 12: ftp.Download("f", "/nonexistent-folder/f"); break;
  }
}

inline int FuzzFtpSession(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  support::TEventLoop loop;
  TMemoryFtp ftp(loop);
  ftp.SetServer("ftp.example.com");
  ftp.ProxyType = static_cast<engine::TMFtpProxyType>(data[0] % 7);
  ftp.AutoRetry = (data[0] & 0x10) != 0;
  if ((data[0] & 0x20) != 0) ftp.ProxyServer = "proxy.example.com";
  ftp.ServerType = static_cast<engine::TMFtpServerType>(data[1] % 25);
  ftp.ReplyTimeOut = 0;  // no timers: a run is a pure function of its input
  ftp.OnFtpNeedInfo = [](engine::TMFtpInfoNeeded, std::string& value) { value.assign(1, 'x'); };
  ftp.Open();
  std::size_t at = 2;
  while (at < size) {
    const std::uint8_t head = data[at++];
    if (head >= 0xC0) {
      RunOperation(ftp, head);
    } else {
      const std::size_t length = std::min<std::size_t>(head + 1u, size - at);
      ftp.Feed(std::string_view(reinterpret_cast<const char*>(data + at), length));
      at += length;
    }
    for (int i = 0; i < 3; ++i) loop.PumpOnce(support::PumpMode::All, 0);
    CheckFtp(ftp.CurrentDir.find('\\') == std::string::npos);
  }
  return 0;
}

}  // namespace fuzz

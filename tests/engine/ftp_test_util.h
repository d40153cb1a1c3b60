#pragma once
// Helpers for the TMFtp tests: an engine on its own loop with a log of what it reported, a
// login against a server on loopback, and pumping with a generous deadline.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ftp.h"
#include "support/event_loop.h"
#include "test_support/tcp_peer.h"

namespace ftp_tests {

// Pumps until `done`; false when only the generous deadline (a hung test) ended it.
inline bool PumpUntil(support::TEventLoop& loop, const std::function<bool()>& done) {
  return loop.RunUntil(done, support::Clock::now() + testing_support::kPeerPatience);
}

// What the engine reported, as words: "error 29 Access denied or file not found",
// "info 5 Already busy", "ready", "dir changed". Replies and commands (info 3 and 4) are
// kept apart, as they are the conversation rather than outcomes.
class TFtpLog {
 public:
  void Attach(engine::TMFtp& ftp) {
    ftp.OnFtpInfo = [this](engine::FtpInfo info, const std::string& text) {
      const int code = static_cast<int>(info);
      if (code == 3 || code == 4) {
        conversation_.push_back(text);
      } else {
        Add("info " + std::to_string(code) + " " + text);
      }
    };
    ftp.OnFtpError = [this](engine::FtpError error, const std::string& text) {
      Add("error " + std::to_string(static_cast<int>(error)) + " " + text);
    };
    const auto word = [this](const char* name) { return [this, name] { Add(name); }; };
    ftp.OnFtpBusy = word("busy");
    ftp.OnFtpReady = word("ready");
    ftp.OnLoggedIn = word("logged in");
    ftp.OnDirectoryChanged = word("dir changed");
    ftp.OnDirectoryCreated = word("dir created");
    ftp.OnDirectoryDeleted = word("dir deleted");
    ftp.OnFileDeleted = word("file deleted");
    ftp.OnFileRenamed = word("file renamed");
    ftp.OnFtpQuit = word("quit");
    ftp.OnAborted = word("aborted");
  }
  void Add(std::string event) { events_.push_back(std::move(event)); }
  const std::vector<std::string>& Events() const { return events_; }
  const std::vector<std::string>& Conversation() const { return conversation_; }
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                          [&](const auto& e) { return e.rfind(prefix, 0) == 0; }));
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& e : events_) {
      if (e.rfind("error ", 0) == 0) errors.push_back(e);
    }
    return errors;
  }
  void Clear() { events_.clear(); }
  std::string Text() const {
    std::string all;
    for (const auto& e : events_) all += e + "\n";
    return all;
  }

 private:
  std::vector<std::string> events_;
  std::vector<std::string> conversation_;
};

// An engine aimed at 127.0.0.1:port, with a short reply deadline and no automatic retry
// (as the runner has it).
struct TEngine {
  support::TEventLoop loop;
  engine::TMFtp ftp{loop};
  TFtpLog log;

  explicit TEngine(int port, std::string user = "anna", std::string pass = "secret") {
    log.Attach(ftp);
    ftp.SetServer("127.0.0.1");
    ftp.Port = static_cast<std::uint16_t>(port);
    ftp.Username = std::move(user);
    ftp.Password = std::move(pass);
    ftp.AutoRetry = false;
    ftp.ReplyTimeOut = 10;
  }

  // Connects and pumps until the login ended, well or not; true when logged in.
  bool Login() {
    ftp.Connect();
    PumpUntil(loop, [&] { return ftp.LoggedIn() || !log.Errors().empty(); });
    return ftp.LoggedIn();
  }

  // QUIT, and pumps until the engine told the connection is gone.
  void Quit() {
    ftp.Quit();
    PumpUntil(loop, [&] { return log.Count("quit") > 0 || !ftp.Connected(); });
  }
};

// The login a fake server script expects of TEngine, up to the PWD.
inline std::string LoginScript(const std::string& syst = "215 UNIX Type: L8") {
  return "< 220 fake ready\n> USER anna\n< 331 Password\n> PASS secret\n< 230 In\n"
         "> SYST\n< " +
         syst +
         "\n> FEAT\n< 500 FEAT not understood"
         "\n> REST 0\n< 350 Restarting at 0\n> REST 0\n< 350 Restarting at 0\n"
         "> PWD\n< 257 \"/home/anna\" is the current directory\n";
}

inline const std::vector<std::string> kLoginCommands = {"USER anna", "PASS secret", "SYST", "FEAT",
                                                        "REST 0",    "REST 0",      "PWD"};

// Cancels the running transfer at its first progress event; `cancelled` tells it happened.
inline void CancelAtFirstProgress(engine::TMFtp& ftp, bool& cancelled) {
  cancelled = false;
  ftp.AddInfoListener([&cancelled](engine::TMFtp& self, engine::FtpInfo info, const std::string&) {
    if (info == engine::FtpInfo::infoProgress && !cancelled) {
      cancelled = true;
      self.Cancel();
    }
  });
}

}  // namespace ftp_tests

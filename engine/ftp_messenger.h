#pragma once
// TMFtpMessenger: the engine's conversation as transcript lines. Bound to an engine through
// SetClient, it turns commands sent, replies received, status and errors into one line each
// (classic style: a 12-character prefix, line breaks removed), keeps the last 300, and lets
// the host veto a line before and receive its text after it is added. It draws nothing: a
// front end shows Lines(), the runner logs what OnMessageShow and OnErrorShow hand it.
// Keep-alive traffic is never shown.
// Tests: tests/engine/ftp_messenger_test.cpp
#include <deque>
#include <functional>
#include <string>

#include "engine/ftp_codes.h"

namespace engine {

class TMFtp;

enum class TMessengerStyle { msgClassic, msgMFtp, msgMFtpTime };

// What a line is; the values are fixed.
enum class TMessengerKind : int { Sent = 0, Error = 1, Exception = 2, Reply = 3, Status = 4 };

struct TMessengerLine {
  std::string Text;
  TMessengerKind Kind = TMessengerKind::Status;
};

class TMFtpMessenger {
 public:
  static constexpr size_t kMaxLines = 300;

  TMFtpMessenger() = default;
  ~TMFtpMessenger();  // unbinds from its engine first
  TMFtpMessenger(const TMFtpMessenger&) = delete;
  TMFtpMessenger& operator=(const TMFtpMessenger&) = delete;

  // Binds to `client` (nullptr: to none), leaving the previous engine's listener slots.
  void SetClient(TMFtp* client);
  TMFtp* Client() const { return client_; }

  TMessengerStyle Style = TMessengerStyle::msgClassic;
  // Asked with the code and an empty message before a line is shown (show := false vetoes
  // it), and told again with code 0 and the line's text after it was added.
  std::function<void(FtpInfo info, bool& show, const std::string& message)> OnMessageShow;
  std::function<void(FtpError error, bool& show, const std::string& message)> OnErrorShow;

  // Adds a line (nothing for a text that is blank); keeps the last kMaxLines.
  void AddLine(std::string text, TMessengerKind kind);
  const std::deque<TMessengerLine>& Lines() const { return lines_; }

  // The engine's listeners.
  void HandleInfo(TMFtp& ftp, FtpInfo info, const std::string& text);
  void HandleError(TMFtp& ftp, FtpError error, const std::string& text);

 private:
  TMFtp* client_ = nullptr;
  int infoSlot_ = -1, errorSlot_ = -1;
  bool connectedShown_ = false;
  std::deque<TMessengerLine> lines_;
};

}  // namespace engine

/*
 * Turns the engine's info and error events into transcript lines: SetClient registers lambdas that
 * forward to HandleInfo and HandleError, which skip keep-alive traffic, ask the host's veto and
 * choose a kind and text, then AddLine formats by Style, stores and trims. The host's callbacks
 * are reached twice for a shown line, once from a handler and once from AddLine. connectedShown_
 * pairs the connected and disconnected lines across calls.
 */
#include "engine/ftp_messenger.h"

#include "engine/ftp.h"
#include "support/date_time.h"
#include "support/text.h"

namespace engine {

namespace {

// Indexed by the TMessengerKind value, so their order must follow the enum's fixed values; each is
// 12 characters wide.
const char* const kPrefixes[] = {"SENT:       ", "ERROR:      ", "Exception:  ", "            ",
                                 "STATUS:     "};

// Drops every byte below 32, CR, LF and tab included; the unsigned cast keeps bytes of 128 and
// above, which a signed char would make negative.
std::string WithoutControlCharacters(const std::string& text) {
  std::string out;
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 32) out.push_back(c);
  return out;
}

// Example: server "srv" and address "a" give "Connected to srv(ip: a), waiting for welcome
// message" with its CR LF; an equal server and address are named once.
std::string ConnectedText(const std::string& server, const std::string& address) {
  const char* const waiting = ", waiting for welcome message\r\n";
  if (server.empty() && address.empty())
    return std::string("Connected to specified server") + waiting;
  if (server.empty() || server == address) return "Connected to " + address + waiting;
  if (!address.empty()) return "Connected to " + server + "(ip: " + address + ")" + waiting;
  return "Connected to " + server + waiting;
}

}  // namespace

TMFtpMessenger::~TMFtpMessenger() { SetClient(nullptr); }

void TMFtpMessenger::SetClient(TMFtp* client) {
  // Rebinding the same engine returns here, so its listeners are not registered a second time.
  if (client == client_) return;
  if (client_ != nullptr) {
    client_->RemoveInfoListener(infoSlot_);
    client_->RemoveErrorListener(errorSlot_);
  }
  client_ = client;
  infoSlot_ = errorSlot_ = -1;
  if (client_ == nullptr) return;
  infoSlot_ = client_->AddInfoListener(
      [this](TMFtp& ftp, FtpInfo info, const std::string& text) { HandleInfo(ftp, info, text); });
  errorSlot_ =
      client_->AddErrorListener([this](TMFtp& ftp, FtpError error, const std::string& text) {
        HandleError(ftp, error, text);
      });
}

void TMFtpMessenger::HandleInfo(TMFtp& ftp, FtpInfo info, const std::string& text) {
  const TFtpOperation pending = ftp.PendingOperation();
  if (pending == TFtpOperation::KeepAliveNoop || pending == TFtpOperation::KeepAliveList) return;
  if (OnMessageShow) {
    bool show = true;
    OnMessageShow(info, show, "");
    if (!show) return;
  }
  switch (static_cast<int>(info)) {
    case 0:
      AddLine(ConnectedText(ftp.Server(), text), TMessengerKind::Status);
      connectedShown_ = true;
      break;
    case 1:
      // Disconnected is shown only after a shown connected line, so repeated disconnects add one
      // line.
      if (!connectedShown_) break;
      AddLine("Disconnected\r\n", TMessengerKind::Status);
      connectedShown_ = false;
      break;
    case 3:
      AddLine(text, TMessengerKind::Reply);
      break;
    case 4:
      AddLine(text, TMessengerKind::Sent);
      break;
    case 6:
    case 15:
    case 16:
    case 18:
    case 19:
      AddLine(text + "\r\n", TMessengerKind::Status);
      break;
    case 11:
      AddLine("Login successful\r\n", TMessengerKind::Status);
      break;
    default:
      break;  // progress, entries and the like are not conversation
  }
}

void TMFtpMessenger::HandleError(TMFtp&, FtpError error, const std::string& text) {
  if (OnErrorShow) {
    bool show = true;
    OnErrorShow(error, show, "");
    if (!show) return;
  }
  AddLine(text + "\r\n", TMessengerKind::Error);
}

void TMFtpMessenger::AddLine(std::string text, TMessengerKind kind) {
  if (support::Trim(text).empty()) return;
  if (Style == TMessengerStyle::msgClassic) {
    // The prefix is joined first, so the filter also removes the text's own CR LF and the whole
    // text stays one line.
    text = WithoutControlCharacters(kPrefixes[static_cast<int>(kind)] + text);
    lines_.push_back({text, kind});
  } else {
    // Reply lines get no timestamp; the others lose their control characters here, so in this
    // style only replies are split below.
    if (Style == TMessengerStyle::msgMFtpTime && kind != TMessengerKind::Reply)
      text = WithoutControlCharacters(std::string(1, '[')
                                          .append(support::DateTimeText(support::NowLocal()))
                                          .append("] ")
                                          .append(text));
    // Line breaks inside the text make lines of their own.
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find_first_of("\r\n", start);
      if (end == std::string::npos) end = text.size();
      // end > start skips the empty piece between CR and LF, and a trailing break adds nothing.
      if (end > start) lines_.push_back({text.substr(start, end - start), kind});
      start = end + 1;
    }
  }
  // The host hears of the line with code 0 and its text; its answer no longer matters.
  bool show = true;
  if (kind == TMessengerKind::Error) {
    if (OnErrorShow) OnErrorShow(static_cast<FtpError>(0), show, text);
  } else if (OnMessageShow) {
    OnMessageShow(static_cast<FtpInfo>(0), show, text);
  }
  while (lines_.size() > kMaxLines) lines_.pop_front();
}

}  // namespace engine

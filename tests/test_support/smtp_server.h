#pragma once
// Test helper: a real SMTP server (aiosmtpd, tests/mail/smtp_server.py, whose header lists the
// options) on a free port of 127.0.0.1 for one test, and what it received: each message as
// sent, as a mail parser reads it (decoded headers, body bytes, attachment files), its
// envelope, and the commands its hooks saw.
//
//   TSmtpServer server({"--reject", "bad@example.test"});
//   ASSERT_TRUE(server.Started()) << server.Error();
//   ... send to server.Port() ...
//   EXPECT_EQ(server.Header(1, "Subject"), "Hello");
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class TSmtpServer {
 public:
  explicit TSmtpServer(const std::vector<std::string>& options = {});
  ~TSmtpServer();
  TSmtpServer(const TSmtpServer&) = delete;
  TSmtpServer& operator=(const TSmtpServer&) = delete;

  bool Started() const { return port_ > 0; }
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }

  // How many messages the server took.
  int Messages() const;
  // Message n (from 1): the bytes received, the envelope lines ("MAIL a", "RCPT b", ...).
  std::string Raw(int n) const;
  std::vector<std::string> Envelope(int n) const;
  // A header's decoded value; nullopt when the message has no such header.
  std::optional<std::string> Header(int n, const std::string& name) const;
  // The text part's bytes, transfer encoding undone; an attachment's bytes by its file name.
  std::string Body(int n) const;
  std::string Attachment(int n, const std::string& fileName) const;
  // The commands the server saw, one a line ("EHLO [127.0.0.1]", "RCPT a@b", "QUIT").
  std::vector<std::string> Commands() const;

 private:
  std::string dir_;
  std::string error_;
  int pid_ = -1;
  int port_ = 0;
};

}  // namespace testing_support

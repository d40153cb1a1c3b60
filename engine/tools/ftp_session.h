#pragma once
// corvane-ftp's one FTP session: every call into the engine (TMFtp) is in ftp_session.cpp,
// each operation run to its end and turned into an outcome (ok, or one error text: the
// server's reply or the system error). Nothing asks a user: the resume question is answered
// "Overwrite", a lost connection is not retried, and every wait has a deadline.
// Tests: tests/engine/ftp_tool_test.cpp
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ftp_url.h"
#include "engine/tls.h"
#include "support/result.h"

namespace engine_tools {

struct TSessionOptions {
  bool Passive = true;
  bool Ascii = false;
  std::int32_t ReplyTimeOut = 60;  // seconds
  engine::TTlsMode Tls = engine::TTlsMode::None;
  std::string TlsFingerprint;  // SHA-256 hex; empty: the system's CA store
};

class TFtpToolSession {
 public:
  explicit TFtpToolSession(const TSessionOptions& options);
  ~TFtpToolSession();
  TFtpToolSession(const TFtpToolSession&) = delete;
  TFtpToolSession& operator=(const TFtpToolSession&) = delete;

  // Connects and logs in.
  [[nodiscard]] support::Status Open(const engine::TFtpUrl& url);
  // CWD to a URL's directory: relative ones lead from the login folder, "" is that folder.
  [[nodiscard]] support::Status ChangeDir(const std::string& directory);
  bool Connected() const;
  // Downloads into `local`: a temporary file beside it, renamed over it once complete.
  [[nodiscard]] support::Status Get(const std::string& remote, const std::string& local);
  [[nodiscard]] support::Status Put(const std::string& local, const std::string& remote);
  // The current folder's entries, one line each in the corvane-listing form.
  [[nodiscard]] support::Result<std::string> List();
  // QUIT when connected; its outcome does not matter any more.
  void Close();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace engine_tools

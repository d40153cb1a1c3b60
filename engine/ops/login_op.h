#pragma once
// TLoginOp: the login after the greeting, directly or through a proxy scheme, the server
// family detection, the server's features (FEAT, then OPTS UTF8 ON when announced), the resume
// probe and the start directory. Each step judges one reply by
// its first character: "2" done, "3" more needed, anything else refused (the connection is
// closed: a half-done login is of no use). With TLS: the handshake first (implicit) or AUTH
// TLS after the greeting (explicit), the user name only once the certificate passed, and
// PBSZ 0 and PROT P once logged in; a refusal of any of them fails the login.
// Tests: tests/engine/ftp_login_test.cpp, ftp_peers_test.cpp
#include <string>

#include "support/result.h"

#include "engine/ops/ftp_op.h"

namespace engine {

class TLoginOp final : public TFtpOp {
 public:
  using TFtpOp::TFtpOp;
  void Start();  // awaits the greeting
  void Reply(const std::string& reply) override;
  const char* TimedOutText() const override;

 private:
  enum class TStep {
    Greeting, Host, Open, ProxyUser, ProxyPass, Site, User, Pass, Acct, Syst, Feat, OptsUtf8,
    RestProbe, RestAgain, StartCwd, Pwd, Auth, Handshake, Pbsz, Prot,
  };
  // Every step change of the login passes here, named for the session's trace.
  void Go(TStep step, const std::string& command);
  static const char* StepName(TStep step);
  void Greeting(const std::string& reply);
  void SendUser();
  void StartTls();
  void TlsDone(const support::Status& done);
  void LoggedIn();
  void AfterCredential(const std::string& reply, std::string& next, TMFtpInfoNeeded need,
                       TStep step);
  void Family();
  void Feat(const std::string& reply);
  void StartCwd(const std::string& reply);
  void Pwd(const std::string& reply);
  void DetectFrom(const std::string& reply);

  TStep step_ = TStep::Greeting;
};

}  // namespace engine

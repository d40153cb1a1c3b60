// TLoginOp: USER, PASS and ACCT, the proxy schemes' HOST, OPEN, SITE and proxy USER/PASS,
// SYST, FEAT and OPTS UTF8, the REST probe and the start directory.
#include "engine/ops/login_op.h"

#include <string>

#include "engine/ftp_detect.h"
#include "engine/ftp_paths.h"
#include "engine/ftp_reply.h"
#include "support/text.h"

namespace engine {

namespace {

constexpr const char* kTextGatewayLogin = "Gateway proxy login is not supported";
constexpr const char* kTextNoGreeting = "Connection timed out: the server sent no greeting";
constexpr const char* kTextNoHandshake = "Connection timed out: the TLS handshake did not end";

}  // namespace

const char* TLoginOp::StepName(TStep step) {
  switch (step) {
    case TStep::Greeting: return "greeting";
    case TStep::Host: return "HOST";
    case TStep::Open: return "OPEN";
    case TStep::ProxyUser: return "proxy USER";
    case TStep::ProxyPass: return "proxy PASS";
    case TStep::Site: return "SITE";
    case TStep::User: return "USER";
    case TStep::Pass: return "PASS";
    case TStep::Acct: return "ACCT";
    case TStep::Syst: return "SYST";
    case TStep::Feat: return "FEAT";
    case TStep::OptsUtf8: return "OPTS UTF8";
    case TStep::RestProbe: return "REST probe";
    case TStep::RestAgain: return "REST again";
    case TStep::StartCwd: return "start CWD";
    case TStep::Pwd: return "login PWD";
    case TStep::Auth: return "AUTH TLS";
    case TStep::Handshake: return "TLS handshake";
    case TStep::Pbsz: return "PBSZ";
    case TStep::Prot: return "PROT";
  }
  return "";
}

void TLoginOp::Go(TStep step, const std::string& command) {
  step_ = step;
  Send(command, StepName(step));
}

const char* TLoginOp::TimedOutText() const {
  if (step_ == TStep::Greeting) return kTextNoGreeting;
  return step_ == TStep::Handshake ? kTextNoHandshake : kTextTimedOut;
}

void TLoginOp::Start() {
  if (ftp_.Tls == TTlsMode::Implicit && ControlTls()) {
    SetPending(TFtpOperation::Login);
    StartTls();
    return;
  }
  step_ = TStep::Greeting;
  Await(StepName(step_));
}

// Awaited under the reply deadline like a reply: a server that stops halfway ends the login.
void TLoginOp::StartTls() {
  step_ = TStep::Handshake;
  Await(StepName(step_));
  const std::weak_ptr<TFtpOp> alive = weak_from_this();
  StartControlTls([this, alive](support::Status done) {
    if (alive.expired() || step_ != TStep::Handshake) return;
    const std::shared_ptr<TFtpOp> keep = alive.lock();
    TlsDone(done);
  });
}

void TLoginOp::TlsDone(const support::Status& done) {
  if (!done) {
    Fail(FtpError::errLogin, done.Error().Message);
    return;
  }
  Info(FtpInfo::infoTlsEstablished, "TLS: " + ControlTlsDescription());
  if (ftp_.Tls == TTlsMode::Implicit) {
    step_ = TStep::Greeting;
    Await(StepName(step_));
    return;
  }
  SendUser();
}

void TLoginOp::DetectFrom(const std::string& reply) {
  if (ftp_.ServerType != TMFtpServerType::ftpstAutoDetect) return;
  const TMFtpServerType found = DetectFromReply(reply);
  if (found != TMFtpServerType::ftpstAutoDetect) SetDetectedType(found);
}

void TLoginOp::Reply(const std::string& reply) {
  const auto expect = [&](char good, FtpError error) {
    DetectFrom(reply);
    if (First(reply) == good) return true;
    Fail(error, reply);
    return false;
  };
  switch (step_) {
    case TStep::Greeting:
      Greeting(reply);
      return;
    case TStep::Host:
      if (expect('3', FtpError::errGreeting)) Go(TStep::User, "USER " + ftp_.Username);
      return;
    case TStep::Open:
      if (expect('2', FtpError::errGreeting)) Go(TStep::User, "USER " + ftp_.Username);
      return;
    case TStep::ProxyUser:
      DetectFrom(reply);
      if (First(reply) == '2') {
        Go(TStep::Site, "SITE " + ftp_.Server());
      } else if (First(reply) == '3') {
        if (ftp_.ProxyPassword.empty()) {
          ftp_.ProxyPassword = AskNeed(TMFtpInfoNeeded::needPassword, "");
        }
        Go(TStep::ProxyPass, "PASS " + ftp_.ProxyPassword);
      } else {
        Fail(FtpError::errLogin, reply);
      }
      return;
    case TStep::ProxyPass:
      if (expect('2', FtpError::errLogin)) Go(TStep::Site, "SITE " + ftp_.Server());
      return;
    case TStep::Site:
      if (expect('2', FtpError::errCommand)) Go(TStep::User, "USER " + ftp_.Username);
      return;
    case TStep::User:
      AfterCredential(reply, ftp_.Password, TMFtpInfoNeeded::needPassword, TStep::Pass);
      return;
    case TStep::Pass:
      AfterCredential(reply, ftp_.Account, TMFtpInfoNeeded::needAccount, TStep::Acct);
      return;
    case TStep::Acct:
      if (expect('2', FtpError::errLogin)) LoggedIn();
      return;
    case TStep::Syst:
      if (ftp_.ServerType == TMFtpServerType::ftpstAutoDetect || First(reply) == '5') {
        SetDetectedType(DetectFromSyst(reply));
      }
      Go(TStep::Feat, "FEAT");
      return;
    case TStep::Feat:
      Feat(reply);
      return;
    case TStep::OptsUtf8:
      // Names are bytes either way: a refusal changes nothing here.
      Go(TStep::RestProbe, "REST 0");
      return;
    case TStep::RestProbe: {
      const bool canResume = First(reply) == '3';
      SetCanResume(canResume);
      Info(canResume ? FtpInfo::infoCanResume : FtpInfo::infoCannotResume);
      // Sent twice, and only the first answer counts: some servers answer the first REST
      // of a session out of turn.
      Go(TStep::RestAgain, "REST 0");
      return;
    }
    case TStep::RestAgain:
      if (!ftp_.InitialDirectory.empty() && ftp_.SetInitialDirOnLogin) {
        Go(TStep::StartCwd, "CWD " + AddSlash(ftp_.InitialDirectory, false));
      } else {
        Go(TStep::Pwd, "PWD");
      }
      return;
    case TStep::StartCwd:
      StartCwd(reply);
      return;
    case TStep::Pwd:
      Pwd(reply);
      return;
    case TStep::Auth:
      // 234 is the only yes; without it nothing else may follow, least of all the password.
      if (reply.rfind("234", 0) == 0) {
        StartTls();
      } else {
        Fail(FtpError::errLogin, "TLS: the server refused AUTH TLS: " + reply);
      }
      return;
    case TStep::Handshake:
      return;  // no reply belongs here; the handshake's end goes on
    case TStep::Pbsz:
      if (First(reply) == '2') {
        Go(TStep::Prot, "PROT P");
      } else {
        Fail(FtpError::errLogin, "TLS: the server refused PBSZ 0: " + reply);
      }
      return;
    case TStep::Prot:
      // Data in plain text was not asked for: a refusal ends the session.
      if (First(reply) == '2') {
        SetProtectedData();
        Family();
      } else {
        Fail(FtpError::errLogin, "TLS: the server refused PROT P: " + reply);
      }
      return;
  }
}

void TLoginOp::Greeting(const std::string& reply) {
  SetPending(TFtpOperation::Login);
  if (First(reply) != '2') {
    Fail(FtpError::errGreeting, reply);
    return;
  }
  if (!UsingProxy()) DetectFrom(reply);
  if (ftp_.Tls == TTlsMode::Explicit && ControlTls()) {
    Go(TStep::Auth, "AUTH TLS");
    return;
  }
  SendUser();
}

void TLoginOp::SendUser() {
  std::string& user = ftp_.Username;
  if (user.empty()) user = AskNeed(TMFtpInfoNeeded::needUsername, "");
  const std::string& server = ftp_.Server();
  const std::uint16_t port = ftp_.Port;
  const std::string portPart = port == 0 || port == 21 ? "" : ":" + std::to_string(port);
  switch (ftp_.ProxyType) {
    case TMFtpProxyType::proxyNone:
      Go(TStep::User, "USER " + user);
      return;
    case TMFtpProxyType::proxyHost:
      Go(TStep::Host, "HOST " + server);
      return;
    case TMFtpProxyType::proxyHostUser:
      Go(TStep::User, "USER " + server + portPart + "!" + user);
      return;
    case TMFtpProxyType::proxyOpen:
      Go(TStep::Open, "OPEN " + server);
      return;
    case TMFtpProxyType::proxySite:
      // Asked before it is sent: a "USER " without a name helps no proxy.
      if (ftp_.ProxyUsername.empty()) {
        ftp_.ProxyUsername = AskNeed(TMFtpInfoNeeded::needUsername, "");
      }
      Go(TStep::ProxyUser, "USER " + ftp_.ProxyUsername);
      return;
    case TMFtpProxyType::proxyUserSite:
      Go(TStep::User, "USER " + user + "@" + server + portPart);
      return;
    case TMFtpProxyType::proxyGateway:
      // No login sequence is defined for it; failing beats waiting for nothing.
      Fail(FtpError::errLogin, kTextGatewayLogin);
      return;
  }
}

// USER's and PASS's reply: 2 logged in, 3 the next credential (asked of the host when
// empty), anything else refused.
void TLoginOp::AfterCredential(const std::string& reply, std::string& next,
                               TMFtpInfoNeeded need, TStep step) {
  DetectFrom(reply);
  switch (First(reply)) {
    case '2':
      LoggedIn();
      return;
    case '3':
      if (next.empty()) next = AskNeed(need, "");
      Go(step, std::string(step == TStep::Pass ? "PASS " : "ACCT ") + next);
      return;
    default:
      Fail(FtpError::errLogin, reply);
      return;
  }
}

// Over TLS the data connections are protected too, before anything else runs.
void TLoginOp::LoggedIn() {
  if (ControlTls()) {
    Go(TStep::Pbsz, "PBSZ 0");
    return;
  }
  Family();
}

void TLoginOp::Family() {
  if (ftp_.ServerType == TMFtpServerType::ftpstAutoDetect) {
    Go(TStep::Syst, "SYST");
  } else {
    Go(TStep::Feat, "FEAT");
  }
}

// A refused FEAT announces nothing: the session then uses only the classic commands.
void TLoginOp::Feat(const std::string& reply) {
  Features() = First(reply) == '2' ? ParseFeatures(ReplyLines()) : TFtpFeatures{};
  if (Features().Utf8) {
    Go(TStep::OptsUtf8, "OPTS UTF8 ON");
  } else {
    Go(TStep::RestProbe, "REST 0");
  }
}

// A CWD reply seldom names the directory; PWD then tells it, so CurrentDir is never left
// empty after a successful login.
void TLoginOp::StartCwd(const std::string& reply) {
  if (First(reply) == '2' && reply.find('"') != std::string::npos) {
    ftp_.CurrentDir = QuotedDirectory(reply);
    Info(FtpInfo::infoLoggedIn);
    Finish();
    return;
  }
  Go(TStep::Pwd, "PWD");
}

void TLoginOp::Pwd(const std::string& reply) {
  DetectFrom(reply);
  if (First(reply) != '2') {
    Fail(FtpError::errCommand, reply);
    return;
  }
  // HP 3000 answers with a session text; its directory came in the «257-» line.
  const bool hpSession =
      ftp_.ServerType == TMFtpServerType::ftpstHP3000 &&
      support::LowerCase(reply).find("current session") != std::string::npos;
  if (!hpSession) ftp_.CurrentDir = ReplyDirectory(reply);
  Info(FtpInfo::infoLoggedIn);
  Finish();
}

}  // namespace engine

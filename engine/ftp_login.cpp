// TMFtp: the login after the greeting, directly or through a proxy, the server family
// detection, the resume probe and the start directory. Each step judges one reply by its
// first character: "2" done, "3" more needed, anything else refused.
#include <string>

#include "engine/ftp.h"
#include "engine/ftp_reply.h"
#include "engine/ftp_detect.h"
#include "engine/ftp_paths.h"
#include "support/text.h"

namespace engine {

namespace {

constexpr const char* kTextGatewayLogin = "Gateway proxy login is not supported";

}  // namespace

void TMFtp::DetectFrom(const std::string& reply) {
  if (ServerType != TMFtpServerType::ftpstAutoDetect) return;
  const TMFtpServerType found = DetectFromReply(reply);
  if (found == TMFtpServerType::ftpstAutoDetect) return;
  ServerType = found;
  typeDetected_ = true;
}

void TMFtp::GreetingStep(const std::string& reply) {
  pending_ = TFtpOperation::Login;
  if (First(reply) != '2') {
    Fail(FtpError::errGreeting, reply);
    return;
  }
  if (Username.empty()) Username = AskNeed(TMFtpInfoNeeded::needUsername, "");
  if (!usingProxy_) DetectFrom(reply);
  const std::string port = std::to_string(Port == 0 ? 21 : Port);
  const std::string portPart = Port == 0 || Port == 21 ? "" : ":" + port;
  switch (ProxyType) {
    case TMFtpProxyType::proxyNone:
      SendLine("USER " + Username, {"USER", &TMFtp::UserStep});
      return;
    case TMFtpProxyType::proxyHost:
      SendLine("HOST " + server_, {"HOST", &TMFtp::HostStep});
      return;
    case TMFtpProxyType::proxyHostUser:
      SendLine("USER " + server_ + portPart + "!" + Username, {"USER", &TMFtp::UserStep});
      return;
    case TMFtpProxyType::proxyOpen:
      SendLine("OPEN " + server_, {"OPEN", &TMFtp::OpenStep});
      return;
    case TMFtpProxyType::proxySite:
      // Asked before it is sent: a "USER " without a name helps no proxy.
      if (ProxyUsername.empty()) ProxyUsername = AskNeed(TMFtpInfoNeeded::needUsername, "");
      SendLine("USER " + ProxyUsername, {"proxy USER", &TMFtp::ProxyUserStep});
      return;
    case TMFtpProxyType::proxyUserSite:
      SendLine("USER " + Username + "@" + server_ + portPart, {"USER", &TMFtp::UserStep});
      return;
    case TMFtpProxyType::proxyGateway:
      // No login sequence is defined for it; failing beats waiting for nothing.
      Fail(FtpError::errLogin, kTextGatewayLogin);
      return;
  }
}

void TMFtp::HostStep(const std::string& reply) {
  DetectFrom(reply);
  if (First(reply) != '3') {
    Fail(FtpError::errGreeting, reply);
    return;
  }
  SendLine("USER " + Username, {"USER", &TMFtp::UserStep});
}

void TMFtp::OpenStep(const std::string& reply) {
  DetectFrom(reply);
  if (First(reply) != '2') {
    Fail(FtpError::errGreeting, reply);
    return;
  }
  SendLine("USER " + Username, {"USER", &TMFtp::UserStep});
}

void TMFtp::ProxyUserStep(const std::string& reply) {
  DetectFrom(reply);
  switch (First(reply)) {
    case '2':
      SendLine("SITE " + server_, {"SITE", &TMFtp::SiteStep});
      return;
    case '3':
      if (ProxyPassword.empty()) ProxyPassword = AskNeed(TMFtpInfoNeeded::needPassword, "");
      SendLine("PASS " + ProxyPassword, {"proxy PASS", &TMFtp::ProxyPassStep});
      return;
    default:
      Fail(FtpError::errLogin, reply);
      return;
  }
}

void TMFtp::ProxyPassStep(const std::string& reply) {
  DetectFrom(reply);
  if (First(reply) != '2') {
    Fail(FtpError::errLogin, reply);
    return;
  }
  SendLine("SITE " + server_, {"SITE", &TMFtp::SiteStep});
}

void TMFtp::SiteStep(const std::string& reply) {
  DetectFrom(reply);
  if (First(reply) != '2') {
    Fail(FtpError::errCommand, reply);
    return;
  }
  SendLine("USER " + Username, {"USER", &TMFtp::UserStep});
}

void TMFtp::UserStep(const std::string& reply) {
  DetectFrom(reply);
  switch (First(reply)) {
    case '2':
      FamilyStep();
      return;
    case '3':
      if (Password.empty()) Password = AskNeed(TMFtpInfoNeeded::needPassword, "");
      SendLine("PASS " + Password, {"PASS", &TMFtp::PassStep});
      return;
    default:
      Fail(FtpError::errLogin, reply);
      return;
  }
}

void TMFtp::PassStep(const std::string& reply) {
  DetectFrom(reply);
  switch (First(reply)) {
    case '2':
      FamilyStep();
      return;
    case '3':
      if (Account.empty()) Account = AskNeed(TMFtpInfoNeeded::needAccount, "");
      SendLine("ACCT " + Account, {"ACCT", &TMFtp::AcctStep});
      return;
    default:
      Fail(FtpError::errLogin, reply);
      return;
  }
}

void TMFtp::AcctStep(const std::string& reply) {
  DetectFrom(reply);
  if (First(reply) != '2') {
    Fail(FtpError::errLogin, reply);
    return;
  }
  FamilyStep();
}

void TMFtp::FamilyStep() {
  if (ServerType == TMFtpServerType::ftpstAutoDetect) {
    SendLine("SYST", {"SYST", &TMFtp::SystStep});
  } else {
    SendLine("REST 0", {"REST probe", &TMFtp::RestProbeStep});
  }
}

void TMFtp::SystStep(const std::string& reply) {
  if (ServerType == TMFtpServerType::ftpstAutoDetect || First(reply) == '5') {
    ServerType = DetectFromSyst(reply);
    typeDetected_ = true;
  }
  SendLine("REST 0", {"REST probe", &TMFtp::RestProbeStep});
}

void TMFtp::RestProbeStep(const std::string& reply) {
  canResume_ = First(reply) == '3';
  Info(canResume_ ? FtpInfo::infoCanResume : FtpInfo::infoCannotResume);
  // Sent twice, and only the first answer counts: some servers answer the first REST of a
  // session out of turn.
  SendLine("REST 0", {"REST again", &TMFtp::RestAgainStep});
}

void TMFtp::RestAgainStep(const std::string&) {
  if (!InitialDirectory.empty() && SetInitialDirOnLogin) {
    SendLine("CWD " + AddSlash(InitialDirectory, false), {"start CWD", &TMFtp::StartCwdStep});
  } else {
    SendLoginPwd();
  }
}

void TMFtp::SendLoginPwd() { SendLine("PWD", {"login PWD", &TMFtp::LoginPwdStep}); }

void TMFtp::StartCwdStep(const std::string& reply) {
  // A CWD reply seldom names the directory; PWD then tells it, so CurrentDir is never left
  // empty after a successful login.
  if (First(reply) == '2' && reply.find('"') != std::string::npos) {
    CurrentDir = QuotedDirectory(reply);
    Info(FtpInfo::infoLoggedIn);
    Finish();
    return;
  }
  SendLoginPwd();
}

void TMFtp::LoginPwdStep(const std::string& reply) {
  DetectFrom(reply);
  if (First(reply) != '2') {
    Fail(FtpError::errCommand, reply);
    return;
  }
  // HP 3000 answers with a session text; its directory came in the «257-» line.
  const bool hpSession = ServerType == TMFtpServerType::ftpstHP3000 &&
                         support::LowerCase(reply).find("current session") != std::string::npos;
  if (!hpSession) CurrentDir = ReplyDirectory(reply);
  Info(FtpInfo::infoLoggedIn);
  Finish();
}

// The quoted directory of a PWD reply, drive form converted where the family uses it.
std::string TMFtp::ReplyDirectory(const std::string& reply) const {
  const std::string directory = QuotedDirectory(reply);
  if (ServerType == TMFtpServerType::ftpstNetTerm || ServerType == TMFtpServerType::ftpstServU) {
    return FromDriveForm(directory);
  }
  return directory;
}

}  // namespace engine

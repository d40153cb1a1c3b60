// Connection commands: the settings (HOST=, USER=, ...), CONNECT, DISCONNECT, DOCOMMAND and the
// transfer tuning. The settings are kept as script variables, which CONNECT reads again, so a
// variable set by LET counts as much as one set here.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/tls.h"
#include "runner/commands/ftp_family.h"
#include "runner/commands/transfer_helpers.h"
#include "runner/core/text_routines.h"
#include "support/text.h"

namespace runner_commands {

using engine::TMFtpProxyType;
using runner::TranscriptKind;
using support::TKeyword;

namespace {

constexpr std::uint16_t kDefaultPort = 21;
constexpr std::int32_t kDefaultTimeOutSeconds = 60;
constexpr long long kDefaultTransferTimeoutMs = 60000;
constexpr std::int32_t kQuitSeconds = 30;

std::optional<long long> IntegerOf(const std::string& text) {
  long long value = 0;
  if (!support::TryParseInt(support::Trim(text), value)) return std::nullopt;
  return value;
}

// The time-out rule of TIMEOUT= and TRANSTIMEOUT: above 999 the number counts milliseconds,
// else seconds; nullopt for 0 or less and for what is not an integer.
std::optional<long long> TimeoutMs(const std::string& text) {
  const auto value = IntegerOf(text);
  if (!value || *value <= 0) return std::nullopt;
  return *value > 999 ? std::min<long long>(*value, INT_MAX) : *value * 1000;
}

// The engine counts whole seconds; a part of one still counts (1500 ms wait 2 s).
std::int32_t TimeOutSeconds(const std::string& text) {
  const auto ms = TimeoutMs(text);
  return ms ? static_cast<std::int32_t>((*ms + 999) / 1000) : kDefaultTimeOutSeconds;
}

// TIMEOUT= bounds every wait for the server: the look-up, the connect, the greeting and each
// reply. The silence of a running transfer is the transfer guard's (TRANSTIMEOUT) as well.
void ApplyTimeOut(engine::TZrNMFTP& ftp, std::int32_t seconds) {
  ftp.TimeOut = seconds;
  ftp.ReplyTimeOut = seconds;
}

std::optional<TMFtpProxyType> ProxyTypeOf(const std::string& text) {
  if (text == "1") return TMFtpProxyType::proxyOpen;
  if (text == "2") return TMFtpProxyType::proxySite;
  if (text == "3") return TMFtpProxyType::proxyHost;
  if (text == "4") return TMFtpProxyType::proxyHostUser;
  if (text == "5") return TMFtpProxyType::proxyUserSite;
  return std::nullopt;
}

// Unquotes the argument and keeps it, as written, in the setting's variable.
std::string Store(const TStatementCall& call, const char* variable) {
  std::string value = runner::Unquote(call.argument);
  call.runner.Vars().SetVar(variable, value);
  return value;
}

void Line(const TStatementCall& call, TranscriptKind kind, const std::string& text) {
  call.runner.WriteTranscript(kind, text);
}

void SetHost(const TStatementCall& call) { Ftp(call).FTP.SetServer(Store(call, "HOST")); }
void SetUser(const TStatementCall& call) { Ftp(call).FTP.Username = Store(call, "USER"); }
void SetPassword(const TStatementCall& call) { Ftp(call).FTP.Password = Store(call, "PASSWORD"); }
void SetPort(const TStatementCall& call) { Ftp(call).FTP.Port = PortOf(Store(call, "PORT")); }
void SetTimeOut(const TStatementCall& call) { ApplyTimeOut(Ftp(call).FTP, TimeOutSeconds(Store(call, "TIMEOUT"))); }
void SetProxy(const TStatementCall& call) { Ftp(call).FTP.ProxyServer = Store(call, "PROXY"); }
void SetProxyPort(const TStatementCall& call) { Ftp(call).FTP.ProxyPort = PortOf(Store(call, "PROXYPORT")); }
void SetProxyUser(const TStatementCall& call) { Store(call, "PROXYUSER"); }
void SetProxyPassword(const TStatementCall& call) { Store(call, "PROXYPASSWORD"); }
void SetProxyType(const TStatementCall& call) { Store(call, "PROXYTYPE"); }
// The engine tells the server family itself.
void SetServerType(const TStatementCall&) {}
void Ping(const TStatementCall&) {}

// The settings of the variables into the engine, for a fresh session.
void ApplySettings(const runner::TVariableStore& vars, engine::TZrNMFTP& ftp) {
  ftp.AutoRetry = false;
  ftp.ErrorTrapped = false;
  ftp.SetServer(vars.GetVar("HOST"));
  ftp.Username = vars.GetVar("USER");
  ftp.Password = vars.GetVar("PASSWORD");
  ftp.Port = PortOf(vars.GetVar("PORT"));
  ApplyTimeOut(ftp, TimeOutSeconds(vars.GetVar("TIMEOUT")));
  ftp.ProxyServer = vars.GetVar("PROXY");
  ftp.ProxyPort = PortOf(vars.GetVar("PROXYPORT"));
  // Any other text leaves the type of the last CONNECT in force.
  if (const auto type = ProxyTypeOf(vars.GetVar("PROXYTYPE"))) ftp.ProxyType = *type;
  ftp.ProxyUsername = vars.GetVar("PROXYUSER");
  ftp.ProxyPassword = vars.GetVar("PROXYPASSWORD");
}

// QUIT waits for its reply at most 30 s (sooner with a shorter TIMEOUT=): a server that never
// answers cannot hold the script, and the session is closed either way.
engine::TFtpOutcome QuitSession(engine::TZrNMFTP& ftp) {
  const std::int32_t replyTimeOut = ftp.ReplyTimeOut;
  ftp.ReplyTimeOut = std::min(replyTimeOut, kQuitSeconds);
  engine::TFtpOutcome outcome = ftp.Quit();
  ftp.ReplyTimeOut = replyTimeOut;
  return outcome;
}

// Why a connect failed, in the words scripts have always seen.
std::string ConnectFailure(const engine::TZrNMFTP& ftp, const engine::TFtpOutcome& outcome) {
  const bool viaProxy = !support::Trim(ftp.ProxyServer).empty() && ftp.ProxyType != TMFtpProxyType::proxyNone;
  if (outcome.Error == engine::FtpError::errResolve || outcome.Error == engine::FtpError::errNoServer)
    return "Unable to find host: " + (viaProxy ? support::Trim(ftp.ProxyServer) : ftp.Server());
  if (outcome.Text.empty() && outcome.Reply.empty()) return "Unable to login.";
  return OutcomeMessage(outcome);
}

void Connect(const TStatementCall& call) {
  engine::TZrNMFTP& ftp = Ftp(call).FTP;
  // A new session replaces the old one.
  if (ftp.Connected()) (void)QuitSession(ftp);
  ApplySettings(call.runner.Vars(), ftp);
  const engine::TFtpOutcome outcome = ftp.ConnectAndWait();
  if (!outcome.Ok || !ftp.LoginDone) {
    call.runner.Success = false;
    Line(call, TranscriptKind::trAlways, "   ---> Unable to Connect. Message: " + ConnectFailure(ftp, outcome));
    return;
  }
  call.runner.Vars().SetVar("CurrentRemoteDir", ftp.GetCurrentDirectory());
  call.runner.Success = true;
}

void Disconnect(const TStatementCall& call) {
  engine::TZrNMFTP& ftp = Ftp(call).FTP;
  if (!RequireConnection(call)) return;
  const engine::TFtpOutcome quit = QuitSession(ftp);
  if (quit.Ok) {
    call.runner.Success = true;
  } else {
    ReportFailure(call.runner, "Error: Disconnect failed: ", quit);
  }
  // The proxy belongs to this session; the server's settings stay for a later CONNECT.
  ftp.ProxyServer.clear();
  ftp.ProxyUsername.clear();
  ftp.ProxyPassword.clear();
  ftp.ProxyPort = kDefaultPort;
  for (const char* name : {"PROXY", "PROXYPORT", "PROXYTYPE", "PROXYUSER", "PROXYPASSWORD"})
    call.runner.Vars().SetVar(name, "");
}

void PassiveOn(const TStatementCall& call) {
  Ftp(call).FTP.Passive = true;
  Line(call, TranscriptKind::trExecution, "   ---> Passive Mode ON");
}

void PassiveOff(const TStatementCall& call) {
  Ftp(call).FTP.Passive = false;
  Line(call, TranscriptKind::trExecution, "   ---> Passive Mode OFF");
}

// Kept on the engine, not in a variable: a script's own variable named TLS must not turn it
// on. A value that is no mode is an error and changes nothing.
void SetTls(const TStatementCall& call) {
  const std::string text = runner::Unquote(call.argument);
  const std::optional<engine::TTlsMode> mode = engine::TlsModeFromText(text);
  if (!mode) {
    call.runner.Success = false;
    Line(call, TranscriptKind::trAlways,
         "   ---> Error: TLS= wants NONE, EXPLICIT or IMPLICIT, not " + text);
    return;
  }
  Ftp(call).FTP.Tls = *mode;
  Line(call, TranscriptKind::trExecution, std::string("   ---> TLS: ") + engine::TlsModeName(*mode));
}

// A malformed fingerprint is kept all the same, so the CONNECT that follows fails too rather
// than trusting the system's store instead of what the script asked for.
void SetTlsFingerprint(const TStatementCall& call) {
  const std::string text = support::Trim(runner::Unquote(call.argument));
  Ftp(call).FTP.TlsFingerprint = text;
  if (!text.empty() && !engine::NormaliseFingerprint(text)) {
    call.runner.Success = false;
    Line(call, TranscriptKind::trAlways,
         "   ---> Error: TLSFINGERPRINT= wants a SHA-256 in hex (64 digits, colons optional)");
    return;
  }
}

void TransTimeout(const TStatementCall& call) {
  call.runner.TransferTimeout = TimeoutMs(runner::Unquote(call.argument)).value_or(kDefaultTransferTimeoutMs);
}

void Bandwidth(const TStatementCall& call) {
  const auto limit = IntegerOf(runner::SplitTwoArgs(call.argument).first);
  TFtpConnection& ftp = Ftp(call);
  if (!limit || *limit <= 0) {
    ftp.BandwidthLimit = -1;
    ftp.FTP.BandwidthLimit = 0;
    return;
  }
  ftp.BandwidthLimit = static_cast<std::int32_t>(std::min<long long>(*limit, INT32_MAX));
  ftp.FTP.BandwidthLimit = ftp.BandwidthLimit;
}

void HostTzDiff(const TStatementCall& call) {
  const auto hours = IntegerOf(runner::SplitTwoArgs(call.argument).first);
  TFtpConnection& ftp = Ftp(call);
  if (!hours || *hours < INT32_MIN || *hours > INT32_MAX) {
    ftp.HostTimeZoneHours = 0;
    Line(call, TranscriptKind::trAlways, "   ---> ERROR: Host timezone difference forced to: 0 hrs");
    return;
  }
  ftp.HostTimeZoneHours = static_cast<std::int32_t>(*hours);
  Line(call, TranscriptKind::trExecution,
       "   ---> Host timezone difference: " + std::to_string(ftp.HostTimeZoneHours) + " hrs");
}

void ShowTransferDialogs(const TStatementCall& call) {
  call.runner.PumpMessages();
  Ftp(call).ShowTransferDialogs = true;
  Line(call, TranscriptKind::trExecution, "   ---> Transfer dialogs will be shown");
}

void NoTransferDialogs(const TStatementCall& call) {
  call.runner.PumpMessages();
  Ftp(call).ShowTransferDialogs = false;
  Line(call, TranscriptKind::trExecution, "   ---> No Transfer dialogs will be shown");
}

void DoCommand(const TStatementCall& call) {
  if (!RequireConnection(call)) return;
  const support::Status done = Ftp(call).FTP.Quote(runner::SplitTwoArgs(call.argument).first);
  if (!done) {
    call.runner.Success = false;
    Line(call, TranscriptKind::trAlways, "   ---> Error: " + done.Error().Message);
    return;
  }
  call.runner.Success = true;
}

constexpr TStatementRow kRows[] = {
    {.keyword = TKeyword::HOST_SET, .run = SetHost},
    {.keyword = TKeyword::USER_SET, .run = SetUser},
    {.keyword = TKeyword::PASSWORD_SET, .run = SetPassword},
    {.keyword = TKeyword::TIMEOUT_SET, .run = SetTimeOut},
    {.keyword = TKeyword::PROXY_SET, .run = SetProxy},
    {.keyword = TKeyword::PROXYPASSWORD_SET, .run = SetProxyPassword},
    {.keyword = TKeyword::PROXYUSER_SET, .run = SetProxyUser},
    {.keyword = TKeyword::PROXYPORT_SET, .run = SetProxyPort},
    {.keyword = TKeyword::PORT_SET, .run = SetPort},
    {.keyword = TKeyword::PROXYTYPE_SET, .run = SetProxyType},
    {.keyword = TKeyword::SERVERTYPE_SET, .run = SetServerType},
    {.keyword = TKeyword::CONNECT, .run = Connect},
    {.keyword = TKeyword::DISCONNECT, .run = Disconnect},
    {.keyword = TKeyword::HOSTTZDIFF, .run = HostTzDiff},
    {.keyword = TKeyword::PINGON, .run = Ping},
    {.keyword = TKeyword::PINGOFF, .run = Ping},
    {.keyword = TKeyword::DOCOMMAND, .run = DoCommand},
    // "TRANSTIMEOUT=30" and "TRANSTIMEOUT 30" alike.
    {.keyword = TKeyword::TRANSTIMEOUT, .run = TransTimeout, .skipsSeparator = true},
    {.keyword = TKeyword::SHOWTRANSFERDIALOGS, .run = ShowTransferDialogs},
    {.keyword = TKeyword::NOTRANSFERDIALOGS, .run = NoTransferDialogs},
    {.keyword = TKeyword::BANDWIDTH, .run = Bandwidth},
    {.keyword = TKeyword::PASSIVEON, .run = PassiveOn},
    {.keyword = TKeyword::PASSIVEOFF, .run = PassiveOff},
    {.keyword = TKeyword::TLS_SET, .run = SetTls},
    {.keyword = TKeyword::TLSFINGERPRINT_SET, .run = SetTlsFingerprint},
};

}  // namespace

std::span<const TStatementRow> ConnectionStatements() { return kRows; }

}  // namespace runner_commands

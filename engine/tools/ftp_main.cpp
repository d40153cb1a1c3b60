// corvane-ftp [--active] [--ascii] [--reply-timeout SECONDS] [--tls MODE] get URL LOCAL | put LOCAL URL |
// ls URL
// A command-line client over the engine alone, to try a server quickly and to measure the
// engine (bench/ftp_bench.sh). Exit 0 on success; on failure 1 (2 for a usage error) and one
// line on standard error (one per failed file). Passive mode unless --active. A failed get
// leaves LOCAL as it was. get and put take more pairs for more files on the same server, all
// in one session (the benchmark's many small files).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ftp_url.h"
#include "engine/tools/ftp_session.h"

namespace {

constexpr const char* kUsage =
    "usage: corvane-ftp [--active] [--ascii] [--reply-timeout SECONDS] get URL LOCAL...\n"
    "       corvane-ftp [options] put LOCAL URL...\n"
    "       corvane-ftp [options] ls URL\n"
    "URL: ftp://[user[:password]@]host[:port]/path, with %XX escapes; no user logs in as\n"
    "anonymous. The path is relative to the login folder; %2F at its start makes it\n"
    "absolute. ls prints one entry per line: ok, name, 1 for a folder, size, date,\n"
    "attributes and link target, separated by tabs. get and put take more pairs for more\n"
    "files on the same server and login, moved in one session.\n"
    "  --active             active mode (PORT); passive is the default\n"
    "  --ascii              ASCII transfers; binary is the default\n"
    "  --reply-timeout S    seconds each reply may take (1-86400, default 60)\n"
    "  --tls MODE           explicit (AUTH TLS) or implicit (TLS from the first byte, port\n"
    "                       990 as a rule: give it in the URL); the certificate must be trusted\n"
    "                       by the system's CA store for the URL's host\n"
    "  --tls-fingerprint F  instead, the certificate's SHA-256 (hex, colons optional)\n"
    "  --help, --version    this text, the version\n";

// One line, whatever a server put into its reply: control characters become "?".
int Fail(int code, std::string message) {
  for (char& c : message) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  std::fprintf(stderr, "corvane-ftp: %s\n", message.c_str());
  return code;
}

int Usage(const std::string& message) { return Fail(2, message + " (see --help)"); }

bool ReadSeconds(std::string_view text, std::int32_t& seconds) {
  if (text.empty() || text.size() > 5) return false;
  std::int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 86400) return false;
  seconds = value;
  return true;
}

struct TVerb {
  const char* Name;
  const char* Operands;
  size_t Count;  // of operands
  bool Repeats;  // they may come again, for more files on the same server
};
constexpr TVerb kVerbs[] = {{.Name = "get", .Operands = "URL LOCAL", .Count = 2, .Repeats = true},
                            {.Name = "put", .Operands = "LOCAL URL", .Count = 2, .Repeats = true},
                            {.Name = "ls", .Operands = "URL", .Count = 1, .Repeats = false}};

struct TTransfer {
  engine::TFtpUrl url;
  std::string remote;  // the file name in url.Directory
  std::string local;
};

// How a failed file is named in its error line.
std::string RemotePath(const TTransfer& t) {
  const std::string& dir = t.url.Directory;
  if (dir.empty()) return t.remote;
  return dir + (dir.back() == '/' ? "" : "/") + t.remote;
}

bool SameLogin(const engine::TFtpUrl& a, const engine::TFtpUrl& b) {
  return a.Host == b.Host && a.Port == b.Port && a.HasUser == b.HasUser && a.User == b.User &&
         a.Password == b.Password;
}

// The session's outcome as the exit code, its error as the one line.
int Finish(engine_tools::TFtpToolSession& session, const support::Status& outcome) {
  session.Close();
  return outcome ? 0 : Fail(1, outcome.Error().Message);
}

int List(const engine_tools::TSessionOptions& options, const engine::TFtpUrl& url) {
  engine_tools::TFtpToolSession session(options);
  if (support::Status opened = session.Open(url); !opened) return Finish(session, opened);
  if (support::Status moved = session.ChangeDir(url.Path); !moved) return Finish(session, moved);
  const support::Result<std::string> lines = session.List();
  if (!lines) return Finish(session, lines.Error());
  std::fwrite(lines.Value().data(), 1, lines.Value().size(), stdout);
  return Finish(session, std::fflush(stdout) == 0 ? support::Status()
                                                  : support::LastSystemError("standard output"));
}

// Every file in one session; a failed file gets its error line and the next one is tried,
// unless the connection is gone.
int Transfer(const engine_tools::TSessionOptions& options, bool get,
             const std::vector<TTransfer>& transfers) {
  engine_tools::TFtpToolSession session(options);
  if (support::Status opened = session.Open(transfers.front().url); !opened) {
    return Finish(session, opened);
  }
  std::string current;  // the login folder
  int exitCode = 0;
  for (const TTransfer& t : transfers) {
    support::Status outcome;
    if (t.url.Directory != current) {
      outcome = session.ChangeDir(t.url.Directory);
      if (outcome) current = t.url.Directory;
    }
    if (outcome) outcome = get ? session.Get(t.remote, t.local) : session.Put(t.local, t.remote);
    if (!outcome) {
      exitCode = Fail(1, RemotePath(t) + ": " + outcome.Error().Message);
      if (!session.Connected()) break;
    }
  }
  session.Close();
  return exitCode;
}

// The operands of get or put as transfers; a usage error's exit code when they are wrong.
int ReadTransfers(bool get, const std::vector<std::string>& operands,
                  std::vector<TTransfer>& transfers) {
  for (size_t i = 0; i + 1 < operands.size(); i += 2) {
    const std::string& text = operands[get ? i : i + 1];
    const support::Result<engine::TFtpUrl> parsed = engine::ParseFtpUrl(text);
    if (!parsed) return Fail(2, parsed.Error().Message);
    TTransfer t{parsed.Value(), parsed.Value().FileName, operands[get ? i + 1 : i]};
    // Into a folder URL, put keeps the local file's name.
    if (t.remote.empty() && !get) t.remote = std::filesystem::path(t.local).filename().string();
    if (t.remote.empty()) return Fail(2, "URL: the path names no file: " + text);
    if (!transfers.empty() && !SameLogin(transfers.front().url, t.url)) {
      return Usage("all URLs must name the same server and login");
    }
    transfers.push_back(std::move(t));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine_tools::TSessionOptions options;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!words.empty() || arg.empty() || arg[0] != '-') {
      words.emplace_back(arg);
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::puts("corvane-ftp " CORVANE_VERSION);
      return 0;
    } else if (arg == "--active") {
      options.Passive = false;
    } else if (arg == "--ascii") {
      options.Ascii = true;
    } else if (arg == "--reply-timeout") {
      if (i + 1 >= argc || !ReadSeconds(argv[++i], options.ReplyTimeOut)) {
        return Usage("--reply-timeout wants seconds from 1 to 86400");
      }
    } else if (arg == "--tls") {
      const auto mode = i + 1 < argc ? engine::TlsModeFromText(argv[++i]) : std::nullopt;
      if (!mode || *mode == engine::TTlsMode::None) return Usage("--tls wants explicit or implicit");
      options.Tls = *mode;
    } else if (arg == "--tls-fingerprint") {
      const auto fingerprint =
          i + 1 < argc ? engine::NormaliseFingerprint(argv[++i]) : std::nullopt;
      if (!fingerprint) return Usage("--tls-fingerprint wants a SHA-256 in hex");
      options.TlsFingerprint = *fingerprint;
    } else {
      return Usage("unknown option " + std::string(arg));
    }
  }
  if (words.empty()) return Usage("no command");
  const std::string& verb = words[0];
  const auto known = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                  [&](const TVerb& v) { return verb == v.Name; });
  if (known == std::end(kVerbs)) return Usage("unknown command " + verb);
  const std::vector<std::string> operands(words.begin() + 1, words.end());
  if (operands.empty() || operands.size() % known->Count != 0 ||
      (!known->Repeats && operands.size() != known->Count)) {
    return Usage(verb + " wants " + known->Operands);
  }
  if (verb == "ls") {
    const support::Result<engine::TFtpUrl> parsed = engine::ParseFtpUrl(operands[0]);
    return parsed ? List(options, parsed.Value()) : Fail(2, parsed.Error().Message);
  }
  std::vector<TTransfer> transfers;
  if (const int refused = ReadTransfers(verb == "get", operands, transfers); refused != 0) {
    return refused;
  }
  return Transfer(options, verb == "get", transfers);
}

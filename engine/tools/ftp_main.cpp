// corvane-ftp [--active] [--ascii] [--reply-timeout SECONDS] get URL LOCAL | put LOCAL URL |
// ls URL
// A command-line client over the engine alone, to try a server quickly and to measure the
// engine (bench/ftp_bench.sh). Exit 0 on success; on failure 1 (2 for a usage error) and one
// line on standard error. Passive mode unless --active. A failed get leaves LOCAL as it was.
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
    "usage: corvane-ftp [--active] [--ascii] [--reply-timeout SECONDS] get URL LOCAL\n"
    "       corvane-ftp [options] put LOCAL URL\n"
    "       corvane-ftp [options] ls URL\n"
    "URL: ftp://[user[:password]@]host[:port]/path, with %XX escapes; no user logs in as\n"
    "anonymous. The path is relative to the login folder; %2F at its start makes it\n"
    "absolute. ls prints one entry per line: ok, name, 1 for a folder, size, date,\n"
    "attributes and link target, separated by tabs.\n"
    "  --active             active mode (PORT); passive is the default\n"
    "  --ascii              ASCII transfers; binary is the default\n"
    "  --reply-timeout S    seconds each reply may take (1-86400, default 60)\n";

int Fail(int code, const std::string& message) {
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
  size_t Words;  // with the verb
};
constexpr TVerb kVerbs[] = {{.Name = "get", .Operands = "URL LOCAL", .Words = 3},
                            {.Name = "put", .Operands = "LOCAL URL", .Words = 3},
                            {.Name = "ls", .Operands = "URL", .Words = 2}};

struct TCommand {
  std::string verb;
  std::string url;
  std::string local;
};

// The session's outcome as the exit code, its error as the one line.
int Finish(engine_tools::TFtpToolSession& session, const support::Status& outcome) {
  session.Close();
  return outcome ? 0 : Fail(1, outcome.Error().Message);
}

int Run(const engine_tools::TSessionOptions& options, const TCommand& command) {
  const support::Result<engine::TFtpUrl> parsed = engine::ParseFtpUrl(command.url);
  if (!parsed) return Fail(2, parsed.Error().Message);
  const engine::TFtpUrl& url = parsed.Value();
  engine_tools::TFtpToolSession session(options);
  if (command.verb == "ls") {
    if (support::Status opened = session.Open(url, url.Path); !opened) {
      return Finish(session, opened);
    }
    const support::Result<std::string> lines = session.List();
    if (!lines) return Finish(session, lines.Error());
    std::fwrite(lines.Value().data(), 1, lines.Value().size(), stdout);
    return Finish(session, std::fflush(stdout) == 0 ? support::Status()
                                                    : support::LastSystemError("standard output"));
  }
  std::string remote = url.FileName;
  if (remote.empty() && command.verb == "put") {
    remote = std::filesystem::path(command.local).filename().string();
  }
  if (remote.empty()) return Fail(2, "URL: the path names no file");
  if (support::Status opened = session.Open(url, url.Directory); !opened) {
    return Finish(session, opened);
  }
  return Finish(session, command.verb == "get" ? session.Get(remote, command.local)
                                               : session.Put(command.local, remote));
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
    } else if (arg == "--active") {
      options.Passive = false;
    } else if (arg == "--ascii") {
      options.Ascii = true;
    } else if (arg == "--reply-timeout") {
      if (i + 1 >= argc || !ReadSeconds(argv[++i], options.ReplyTimeOut)) {
        return Usage("--reply-timeout wants seconds from 1 to 86400");
      }
    } else {
      return Usage("unknown option " + std::string(arg));
    }
  }
  if (words.empty()) return Usage("no command");
  const std::string& verb = words[0];
  const auto known = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                  [&](const TVerb& v) { return verb == v.Name; });
  if (known == std::end(kVerbs)) return Usage("unknown command " + verb);
  if (words.size() != known->Words) return Usage(verb + " wants " + known->Operands);
  TCommand command{verb, verb == "put" ? words[2] : words[1], ""};
  if (verb != "ls") command.local = verb == "put" ? words[1] : words[2];
  return Run(options, command);
}

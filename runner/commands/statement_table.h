#pragma once
// How a statement of a command family reaches the code that carries it out: every keyword of
// a family has one row with its executor, kept in the module of its family part (each family
// header lists its parts' rows). Statements a later version carries out have rows too, whose
// executor says so. A keyword of the keyword table (support/script_keywords) without a row,
// or with two, is caught by tests/commands/statement_table_test.cpp; at run time a keyword
// without a row is only "not available".
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runner/core/script_oltavo.h"
#include "support/script_keywords.h"

namespace runner_commands {

// The web-fetch family's HTTP client settings: the proxy and the port stay as an earlier
// statement set them until a later one names others, for the rest of the run.
struct THttpSettings {
  std::string ProxyHost{};
  long ProxyPort = 8080;
  bool ProxyAuthorization = false;
  std::string ProxyUser{}, ProxyPassword{};
  std::optional<long> Port{};
};

// The mail family's message in the making: the recipient texts (entries «Name <address>»
// joined by "|") and the attachment paths. SENDEMAIL empties them, sent or not.
struct TMailDraft {
  std::string To{}, Cc{}, Bcc{};
  std::vector<std::string> Attachments{};
  // Attachments ADDATTACHMENT could not add: the message is not sent without them.
  std::vector<std::string> Refused{};
};

// What a family keeps from one statement to the next, for one run. Each family owns its part.
class TFtpConnection;

struct TFamilyState {
  // The names and masks ADDTOZIP collected, in order; PREPAREZIP empties the list, ZIP
  // keeps it.
  std::vector<std::string> ZipFileSpecs{};
  THttpSettings Http{};
  TMailDraft Mail{};
  // The FTP connection every FTP command works on (ftp_connection.h).
  std::shared_ptr<TFtpConnection> Ftp{};
};

struct TStatementCall {
  runner::TScriptOltavo& runner;
  TFamilyState& state;
  const support::TKeywordRow& row;
  const std::string& statement;  // the expanded statement, keyword included
  const std::string& argument;   // what follows the keyword (and its separator), trimmed
};

using TExecutor = void (*)(const TStatementCall& call);

struct TStatementRow {
  support::TKeyword keyword;
  TExecutor run;
  // Keywords written without a trailing blank or "=" skip one separator character, whatever it
  // is ("RECVHOST=ftp2" and "RECVHOST ftp2" mean the same).
  bool skipsSeparator = false;
};

// The executor of a keyword that has no row (the statement table test keeps there being
// none): Success false and one error line naming the keyword, so a script never takes it for
// done.
void NotAvailable(const TStatementCall& call);

// Every family's rows, part after part.
std::vector<const TStatementRow*> AllStatementRows();
// The row of `keyword`, or nullptr for a keyword the runner core carries out itself.
const TStatementRow* FindStatement(support::TKeyword keyword);

}  // namespace runner_commands

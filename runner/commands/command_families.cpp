/*
 * Joins the statement rows of every command-family module into one table and sends each statement
 * of a command family to its row. AllStatementRows walks the part lists in kParts order.
 * FindStatement looks a keyword up in an index that is built once from those rows and keeps the
 * first row per keyword. RegisterCommandFamilies makes one shared TFamilies, holding the run's
 * family state and its FTP connection, and sets one dispatcher for every family the core does not
 * run itself. A keyword without a row runs NotAvailable.
 */
#include "runner/commands/command_families.h"

#include <algorithm>
#include <array>
#include <memory>

#include "runner/commands/archive_family.h"
#include "runner/commands/conditional_family.h"
#include "runner/commands/file_ops_family.h"
#include "runner/commands/ftp_connection.h"
#include "runner/commands/ftp_family.h"
#include "runner/commands/listing_family.h"
#include "runner/commands/mail_family.h"
#include "runner/commands/statement_table.h"
#include "runner/commands/storage_family.h"
#include "runner/commands/system_family.h"
#include "runner/commands/web_family.h"
#include "runner/commands/window_family.h"
#include "runner/core/transcript.h"
#include "support/text.h"

namespace runner_commands {

using support::TKeyword;
using support::TKeywordFamily;

// Fails the statement and writes an error line naming the keyword.
void NotAvailable(const TStatementCall& call) {
  call.runner.Success = false;
  call.runner.WriteTranscript(runner::TranscriptKind::trAlways,
                              "   ---> Error: " + std::string(support::KeywordName(call.row)) +
                                  " is not available in this version");
}

namespace {

using TParts = std::span<const TStatementRow> (*)();

// This order is the order of AllStatementRows, so for a keyword listed twice the part earlier in
// this list wins.
constexpr TParts kParts[] = {
    RunnerWindowStatements, BoxStatements, UserWindowStatements, LocalFileStatements,
    RegistryStatements, IniStatements, TextFileStatements, ZipStatements, EditorStatements,
    UnzipStatements, EncryptionStatements, ExecStatements, EventLogStatements, DialStatements,
    SystemSettingStatements, RemoteExecStatements, ServerCopyStatements, HttpStatements,
    ConnectionStatements, TransferModeStatements, GetStatements, SendStatements,
    RemoteFileStatements, RemoteTreeDeleteStatements, ListingStatements, TreeListStatements,
    TreeStatements, ConditionalStatements, ConditionalSendStatements, IncrementalStatements,
    MailStatements, TransferCheckStatements,
};

// The rows by keyword; the first row of a keyword wins (the table test allows one only).
struct TIndex {
  std::array<const TStatementRow*, support::kKeywordCount> rows{};
  TIndex() {
    for (const TStatementRow* row : AllStatementRows()) {
      const auto at = static_cast<size_t>(row->keyword);
      // A keyword value beyond the array is ignored, and a later row never replaces an earlier
      // one.
      if (at < rows.size() && rows[at] == nullptr) rows[at] = row;
    }
  }
};

// The state every family keeps for one run, and the dispatch through the table.
struct TFamilies {
  TFamilyState state;

  void Run(runner::TScriptOltavo& runner, const support::TKeywordRow& row, const std::string& statement) {
    const TStatementRow* found = FindStatement(row.keyword);
    // A keyword without a row runs NotAvailable through a row made on the spot.
    const TStatementRow& target = found != nullptr ? *found : TStatementRow{.keyword = row.keyword, .run = NotAvailable};
    // Example: row text "GET" and the statement "GET a.txt" give start 3 and the argument "a.txt".
    // A row with skipsSeparator skips one more character, and the min keeps a bare keyword from
    // reading past the end.
    const size_t start = std::min(row.text.size() + (target.skipsSeparator ? 1 : 0), statement.size());
    const std::string argument = support::Trim(std::string_view(statement).substr(start));
    target.run(TStatementCall{runner, state, row, statement, argument});
  }
};

}  // namespace

std::vector<const TStatementRow*> AllStatementRows() {
  std::vector<const TStatementRow*> all;
  for (const TParts part : kParts)
    for (const TStatementRow& row : part()) all.push_back(&row);
  return all;
}

const TStatementRow* FindStatement(TKeyword keyword) {
  // The index is built once, on the first look-up, from every part's rows.
  static const TIndex index;
  const auto at = static_cast<size_t>(keyword);
  return at < index.rows.size() ? index.rows[at] : nullptr;
}

void RegisterCommandFamilies(runner::TScriptOltavo& runner) {
  // The family state lives in one shared object held by every copy of the dispatcher, so it lasts
  // as long as the runner keeps any of these handlers.
  const auto families = std::make_shared<TFamilies>();
  families->state.Ftp = std::make_shared<TFtpConnection>(runner);
  const runner::TCommandHandler dispatch = [families](runner::TScriptOltavo& r, const support::TKeywordRow& row,
                                                      const std::string& statement) {
    families->Run(r, row, statement);
  };
  for (size_t i = 0; i < support::kKeywordFamilyCount; ++i) {
    const auto family = static_cast<TKeywordFamily>(i);
    // Families the core runs itself keep their own handler.
    if (!support::RunByCore(family)) runner.SetCommandHandler(family, dispatch);
  }
}

}  // namespace runner_commands

#include "editor/core/check_command.h"

#include "editor/core/script_file.h"
#include "editor/core/syntax_check.h"
#include "support/phone_book.h"
#include "support/text.h"

namespace editor {

int RunCheckCommand(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  if (files.empty()) {
    err << kUsageLine << '\n';
    return 2;
  }
  TPhoneBookCache phoneBook(support::PhoneBookPath());
  const TDialEntryLookup hasDialEntry = [&](std::string_view name) { return phoneBook.Contains(name); };
  int exitCode = 0;
  for (const std::string& file : files) {
    // Read as the editor opens it: a byte order mark is not part of the first statement, and
    // Latin-1 text is reported in UTF-8 like the rest of the output.
    const support::Result<TScriptFile> script = ReadScriptFile(file);
    if (!script.Ok()) {
      err << "oltavo: " << script.Error().Message << '\n';
      exitCode = 2;
      continue;
    }
    const std::vector<std::string>& lines = script.Value().Lines;
    const TSyntaxResult result = CheckSyntax(lines, hasDialEntry);
    if (!result.error) continue;
    const std::string message =
        result.message.empty() ? "unknown statement: " + support::Trim(lines[result.line]) : result.message;
    out << file << ':' << result.line + 1 << ": " << message << '\n';
    if (exitCode == 0) exitCode = 1;
  }
  return exitCode;
}

}  // namespace editor

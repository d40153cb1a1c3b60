#include "editor/core/check_command.h"

#include "editor/core/syntax_check.h"
#include "support/phone_book.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace editor {

namespace {

// A line ends at CR LF, CR or LF, as the runner reads scripts. Only the start of each line
// matters to the check, so the text's encoding and scrambled segments need no decoding here.
std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] != '\r' && bytes[i] != '\n') {
      ++i;
      continue;
    }
    lines.emplace_back(bytes.substr(start, i - start));
    i += (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

}  // namespace

int RunCheckCommand(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  if (files.empty()) {
    err << kUsageLine << '\n';
    return 2;
  }
  TPhoneBookCache phoneBook(support::PhoneBookPath());
  const TDialEntryLookup hasDialEntry = [&](std::string_view name) { return phoneBook.Contains(name); };
  int exitCode = 0;
  for (const std::string& file : files) {
    const support::Result<std::string> bytes = support::ReadWholeFile(file);
    if (!bytes.Ok()) {
      err << "oltavo: " << bytes.Error().Message << '\n';
      exitCode = 2;
      continue;
    }
    const std::vector<std::string> lines = SplitLines(bytes.Value());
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

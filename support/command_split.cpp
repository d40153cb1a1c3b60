/*
 * Splits a command text into arguments in one pass over its characters, and joins arguments into a
 * text that splits back the same way. The flag inArgument is kept apart from the argument's
 * content, so a lone "" still yields an empty argument.
 */
#include "support/command_split.h"

#include "support/text.h"

namespace support {

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> args;
  std::string current;
  bool inArgument = false, quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      inArgument = true;
      // Inside quotes a doubled quote is one literal quote, so "a""b" gives a"b.
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        current += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (!quoted && IsBlank(c)) {
      if (inArgument) args.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) args.push_back(std::move(current));
  return args;
}

std::string JoinCommandLine(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) {
    if (!text.empty()) text += ' ';
    text += '"';
    // Every argument is quoted, even one without blanks, so empty arguments survive the round
    // trip.
    for (const char c : arg) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    text += '"';
  }
  return text;
}

}  // namespace support

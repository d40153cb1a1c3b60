/*
 * Reads scripts through the support routines, classifies lines, runs preprocessing and scans for
 * labels and IF, ELSE and ENDIF over a vector of lines. PreprocessScript expands includes before
 * decoding scrambled segments, so segments that arrive through included files get decoded too. The
 * scans compare trimmed lines by prefix and return signed indices, with -1 meaning not found and
 * lines.size() meaning skip to the end.
 */
#include "runner/core/script_loader.h"

#include <cstring>

#include "support/scramble.h"
#include "support/text.h"
#include "support/text_lines.h"
#include "support/whole_file.h"

namespace runner {

namespace {

size_t FirstAfter(LineIndex index) { return index < 0 ? 0 : static_cast<size_t>(index) + 1; }

}  // namespace

std::vector<std::string> SplitScriptText(std::string_view bytes) {
  return support::SplitTextLines(bytes);
}

TScriptFile LoadScriptLines(const std::string& path) {
  TScriptFile file;
  const auto read = support::ReadWholeFile(path);
  if (!read) {
    // Ok stays false and Lines stays empty, so only Error carries information.
    file.Error = std::strerror(read.Error().Code);
    return file;
  }
  file.Ok = true;
  file.Lines = SplitScriptText(read.Value());
  return file;
}

TLineClass ClassifyLine(std::string_view line) {
  const std::string t = support::Trim(line);
  if (t.empty() || t.front() == ';') return TLineClass::Comment;
  if (t.front() == ':') return TLineClass::Label;
  return TLineClass::Statement;
}

void DecodeScrambledSegments(std::vector<std::string>& lines, LineIndex first) {
  support::DecodeScrambledSegments(lines, first < 0 ? 0 : static_cast<size_t>(first));
}

void PreprocessScript(std::vector<std::string>& lines, TIncludeContext& context) {
  ExpandIncludes(lines, context);
  DecodeScrambledSegments(lines, 0);
}

// The first match wins when a label appears twice.
LineIndex FindLabel(const std::vector<std::string>& lines, std::string_view label) {
  std::string wanted = support::Trim(label);
  if (wanted.empty() || wanted.front() != ':') wanted.insert(0, 1, ':');
  for (size_t i = 0; i < lines.size(); ++i)
    if (support::SameText(support::Trim(lines[i]), wanted)) return static_cast<LineIndex>(i);
  return -1;
}

// depth counts the nested IFs opened after this one. An ELSE counts only at depth 0, and each
// nested ENDIF closes one level. For example, in "IF a / IF b / ENDIF / ELSE", depth goes to 1 and
// back to 0, and the ELSE's index is returned.
LineIndex SkipToElseOrEndif(const std::vector<std::string>& lines, LineIndex ifIndex) {
  int depth = 0;
  for (size_t i = FirstAfter(ifIndex); i < lines.size(); ++i) {
    const std::string t = support::Trim(lines[i]);
    if (support::StartsText("IF ", t)) ++depth;
    if (support::StartsText("ELSE", t) && depth == 0) return static_cast<LineIndex>(i);
    if (support::StartsText("ENDIF", t)) {
      if (depth == 0) return static_cast<LineIndex>(i);
      --depth;
    }
  }
  // No ELSE or ENDIF of its own: the rest of the script is skipped.
  return static_cast<LineIndex>(lines.size());
}

// ELSE lines are ignored here; only the IF and ENDIF nesting decides which ENDIF closes this
// block.
LineIndex SkipToEndif(const std::vector<std::string>& lines, LineIndex elseIndex) {
  int depth = 0;
  for (size_t i = FirstAfter(elseIndex); i < lines.size(); ++i) {
    const std::string t = support::Trim(lines[i]);
    if (support::StartsText("IF ", t)) ++depth;
    if (support::StartsText("ENDIF", t)) {
      if (depth == 0) return static_cast<LineIndex>(i);
      --depth;
    }
  }
  return static_cast<LineIndex>(lines.size());
}

}  // namespace runner

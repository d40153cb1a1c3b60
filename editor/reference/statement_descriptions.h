#pragma once
// The description file of the command reference (editor/reference/statements.txt): one record
// per statement of the keyword table, read by the generator that writes the HTML reference.
// CheckCoverage is what makes the build fail when a statement has no description.
// Tests: tests/editor/reference_pages_test.cpp
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace editor_reference {

struct TStatementDescription {
  std::string Name;                  // as support::KeywordName gives it
  std::vector<std::string> Syntax;   // one form per line
  std::vector<std::string> About;    // paragraphs
  std::vector<std::string> Example;  // script lines
  int Line = 0;                      // where the record starts, for messages
};

// The records of the file, in file order. A field line outside a record, an unknown field or
// an empty name is an error naming its line.
support::Result<std::vector<TStatementDescription>> ParseStatementDescriptions(std::string_view text);

// Every fault that must stop the build, one message each: a statement of the keyword table
// without a record, a record naming no statement, a statement described twice, a record
// without syntax, description or example. Empty when the descriptions are complete.
std::vector<std::string> CheckCoverage(const std::vector<TStatementDescription>& descriptions);

// The statement names of the keyword table, each once, in table order.
std::vector<std::string> StatementNames();

}  // namespace editor_reference

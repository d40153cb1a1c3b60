#pragma once
// The HTML command reference: an index page (index.html) that lists the statements by what
// they work on, and one page per statement with its syntax, description and example. Written
// by the build into share/oltavo/reference and shown by the editor's reference viewer.
// Tests: tests/editor/reference_pages_test.cpp
#include <string>
#include <vector>

#include "editor/reference/statement_descriptions.h"
#include "support/result.h"

namespace editor_reference {

// The page file of a statement: ";" is comment.html, ":" label.html, "#INCLUDE" include.html,
// "REMOTE-CD" remote-cd.html.
std::string StatementPageName(const std::string& name);

std::string IndexPage(const std::vector<TStatementDescription>& descriptions);
std::string StatementPage(const TStatementDescription& d,
                          const std::vector<TStatementDescription>& descriptions);

// Every page into `folder` (created when missing), each file replaced whole.
support::Status WriteReference(const std::vector<TStatementDescription>& descriptions,
                               const std::string& folder);

}  // namespace editor_reference

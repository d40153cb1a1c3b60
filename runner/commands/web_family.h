#pragma once
// The web-fetch family: HTTPGET, HTTPGETHEADER and HTTPGETDATE through the HTTP client
// (http_client.h), HTTPPARSEURLS and HTTPPARSEFILES over a page on disk. The client's settings
// that last for the run are the family's state (TFamilyState::Http).
// Tests: tests/commands/http_commands_test.cpp, tests/commands/http_text_test.cpp
#include <span>

#include "runner/commands/statement_table.h"

namespace runner_commands {

// The family's rows (http_commands.cpp).
std::span<const TStatementRow> HttpStatements();

}  // namespace runner_commands

#pragma once
// The mail family: ADDRECIPIENT, ADDCCRECIPIENT, ADDBCCRECIPIENT and ADDATTACHMENT collect a
// message's recipients and files (the family's state, TFamilyState::Mail); SENDEMAIL writes the
// message (mail/mime_message.h) and sends it with the SMTP client (mail/smtp_client.h),
// reporting the client's steps in the transcript and the status line.
// Tests: tests/commands/mail_commands_test.cpp
#include <span>

#include "runner/commands/statement_table.h"

namespace runner_commands {

// The family's rows (mail_commands.cpp).
std::span<const TStatementRow> MailStatements();

}  // namespace runner_commands

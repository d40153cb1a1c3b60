#pragma once
// Texts of the web-fetch commands that need no network: the local name of a fetched page,
// the date of an HTTP date field, and the quoted references of an HTML page.
// Tests: tests/commands/http_text_test.cpp
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/date_time.h"

namespace runner_commands {

// The file name a fetched page is saved under: the part after the last '/', '\' or ':' of the
// Content-Location field, else of the requested URL; when that is empty (a URL ending in '/'),
// the whole URL with '"' and each of % * + / : < > ? \ ^ | replaced by '_'. A part that
// could step out of the target folder ("." or "..") or holds a NUL counts as empty.
std::string ResponseFileName(std::string_view contentLocation, std::string_view url);

// An HTTP date (IMF-fixdate, the obsolete RFC 850 form with a two-digit year, or asctime)
// as the text states it: the zone is not applied. A two-digit year goes through the year
// window. nullopt when the text is none of these.
std::optional<support::TDateTime> ParseHttpDate(std::string_view text);

// Every reference that follows `marker` (found without regard to case; it ends with the
// opening double quote) up to the next double quote, in order; duplicates kept. The search
// goes on right after each marker, so it also looks inside an item. A last marker without a
// closing quote gives no item.
std::vector<std::string> FindQuotedReferences(std::string_view text, std::string_view marker);

}  // namespace runner_commands

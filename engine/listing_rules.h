#pragma once
// The parser's rule per family, shared by listing_parser.cpp and listing_parser_legacy.cpp.
// Each rule fills `out` (already cleared) and says whether the line is an entry.
// Tests: tests/engine/listing_parser_test.cpp, listing_parser_legacy_test.cpp
#include <string>
#include <string_view>

#include "engine/listing_parser.h"

namespace engine::rules {

bool Eplf(std::string_view line, TParsedEntry& out);
bool UnixOrDos(TMFtpServerType type, std::string_view line, const support::TDateTime& now,
               TParsedEntry& out);
// «MM-DD-YY  HH:MMxM  <DIR>|size  name» with the name in a fixed column.
bool DosColumns(std::string_view line, TParsedEntry& out);

bool Vms(std::string_view line, std::string& held, const support::TDateTime& now,
         TParsedEntry& out);
bool Mvs(std::string_view line, const support::TDateTime& now, TParsedEntry& out);
bool Vm(std::string_view line, const support::TDateTime& now, TParsedEntry& out);
bool VmVps(std::string_view line, const support::TDateTime& now, TParsedEntry& out);
bool Os2(std::string_view line, TParsedEntry& out);
bool Hp3000(std::string_view line, const support::TDateTime& now, TParsedEntry& out);
bool As400(std::string_view line, TParsedEntry& out);
bool Chameleon(std::string_view line, const support::TDateTime& now, TParsedEntry& out);

// Where a name in the DOS layout starts: column 40 after an 8-character date, shifted when
// the date carries a four-digit year. npos when the line has no name there.
size_t DosNameStart(std::string_view line);

}  // namespace engine::rules

#pragma once
// The parser's rule per family, shared by listing_parser.cpp and listing_parser_legacy.cpp.
// Each rule fills `out` (already cleared) and says whether the line is an entry.
// Tests: tests/engine/listing_parser_test.cpp, listing_parser_legacy_test.cpp
#include <string>
#include <string_view>

#include "engine/listing_parser.h"

namespace engine::rules {

bool Eplf(std::string_view line, TParsedEntry& out);
// The forms any server may send, tried in turn: Unix, DOS, OS/2, size first (VShell's old
// form, VxWorks), OS-9, Nortel, AS/400 and VMS by their words. Each takes a line only when
// every column it relies on reads; `out` is cleared between them.
bool AnyForm(std::string_view line, const support::TDateTime& now, TParsedEntry& out);
bool Unix(std::string_view line, const support::TDateTime& now, TParsedEntry& out);
// «MM-DD-YY  HH:MMxM  <DIR>|size  name» with the name in a fixed column.
bool DosColumns(std::string_view line, TParsedEntry& out);
bool SizeFirst(std::string_view line, const support::TDateTime& now, TParsedEntry& out);
bool Os9(std::string_view line, const support::TDateTime& now, TParsedEntry& out);
bool Nortel(std::string_view line, const support::TDateTime& now, TParsedEntry& out);
bool As400Words(std::string_view line, const support::TDateTime& now, TParsedEntry& out);
bool VmsLine(std::string_view line, const support::TDateTime& now, TParsedEntry& out);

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

#pragma once
// The directory-listing parser: turns each line of a LIST reply into an entry (or not). EPLF
// lines (starting with "+") are read on every server. VMS, MVS, VM, VM/VPS, OS/2, HP3000,
// AS/400 and Chameleon have a layout of their own, tried first for their family
// (listing_parser_legacy.cpp, listing_parser_pc.cpp); then every family tries the forms any
// server may send: Unix with its variants (listing_parser_unix.cpp), DOS, and the rarer ones
// (listing_parser_rare.cpp), so that a line is read even when the family is unknown or wrong.
// Words and fixed columns only, no regular expressions. Any bytes are accepted; a line that
// no form reads with confidence is not an entry, never an entry with a wrong name.
// Tests: tests/engine/listing_parser_test.cpp, listing_parser_legacy_test.cpp,
// listing_variants_test.cpp, listing_peers_test.cpp (real servers), fuzzing in tests/fuzz/.
#include <string>
#include <string_view>

#include "engine/file_info.h"
#include "engine/server_type.h"
#include "support/date_time.h"

namespace engine {

struct TParsedEntry {
  std::string Name;
  bool IsDir = false;
  std::string Attributes;
  std::string LinkTarget;  // "-> target" of a link, or the EPLF identifier
  std::string DateTime;    // regional date-and-time text
  std::string Size;        // as the listing writes it; the entry lists keep its digits only
  void Clear();
};

// One parser per listing: a VMS name too long for its line is held until the next line.
class TListingParser {
 public:
  // `now` is the local date and time the listing is read at: it gives the year that
  // «Mon DD HH:MM» leaves out, and the date of families that show none.
  TListingParser(TMFtpServerType type, const support::TDateTime& now);

  // True when the line (without its line end) is an entry; `out` is reset for every line.
  bool ParseListingLine(std::string_view line, TParsedEntry& out);

  TMFtpServerType ServerType() const { return type_; }

 private:
  bool FamilyRule(std::string_view line, TParsedEntry& out);

  TMFtpServerType type_;
  support::TDateTime now_;
  std::string held_;  // VMS: a name that stood alone on its line
};

// Files and directories of a listing as the engine keeps them: a non-directory is a file
// (attributes "-" when none were given); a directory other than "." and ".." goes to the
// directories (attributes "d" when none).
void AddListingEntry(const TParsedEntry& entry, TMFtpFileInfoList& files,
                     TMFtpFileInfoList& directories);

}  // namespace engine

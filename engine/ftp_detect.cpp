// Server family detection: the greeting markers and the SYST keyword table.
#include "engine/ftp_detect.h"

#include <string>

#include "support/text.h"

namespace engine {

namespace {

using enum TMFtpServerType;

struct TSystRow {
  std::string_view Keyword;
  std::string_view OrKeyword;  // empty: none
  TMFtpServerType Type;
};

// First match wins.
constexpr TSystRow kSystRows[] = {
    {.Keyword = "UNIX", .OrKeyword = "", .Type = ftpstUNIX},
    {.Keyword = "HP3000", .OrKeyword = "", .Type = ftpstHP3000},
    {.Keyword = "MPE", .OrKeyword = "", .Type = ftpstHP3000},
    {.Keyword = "AS400", .OrKeyword = "AS/400", .Type = ftpstAS400},
    {.Keyword = "OS/400", .OrKeyword = "", .Type = ftpstAS400},
    {.Keyword = "OS-400", .OrKeyword = "OS400", .Type = ftpstAS400},
    {.Keyword = "OS2", .OrKeyword = "", .Type = ftpstOS2},
    {.Keyword = "OS/2", .OrKeyword = "", .Type = ftpstOS2},
    {.Keyword = "BSD", .OrKeyword = "", .Type = ftpstBSD},
    {.Keyword = "SUNOS", .OrKeyword = "", .Type = ftpstSunOS},
    {.Keyword = "CLIX", .OrKeyword = "", .Type = ftpstClix},
    {.Keyword = "ULTRIX", .OrKeyword = "", .Type = ftpstULTRIX},
    {.Keyword = "MVS", .OrKeyword = "", .Type = ftpstMVS},
    {.Keyword = "QVT", .OrKeyword = "", .Type = ftpstQVT},
    {.Keyword = "NCSA", .OrKeyword = "", .Type = ftpstNCSA},
    {.Keyword = "WFTPD", .OrKeyword = "", .Type = ftpstWFTPD},
    {.Keyword = "WINDOWS_NT", .OrKeyword = "", .Type = ftpstMSFTP},
    {.Keyword = "CHAMELEON", .OrKeyword = "", .Type = ftpstChameleon},
    {.Keyword = "VMS", .OrKeyword = "", .Type = ftpstVmsUcx},  // MultiNet: see below
    {.Keyword = "VM", .OrKeyword = "", .Type = ftpstVM},       // VPS: see below
};

// Case-sensitive substring search, so callers pass upper-cased text against upper-case keywords;
// an empty keyword never matches, which is what lets a row leave OrKeyword empty.
bool Holds(std::string_view text, std::string_view keyword) {
  return !keyword.empty() && text.find(keyword) != std::string_view::npos;
}

}  // namespace

// The NetTerm marker must match its case exactly, while the Chameleon marker is found in any case
// because the reply is lower-cased first.
TMFtpServerType DetectFromReply(std::string_view reply) {
  if (reply.find("NetTerm FTP server") != std::string_view::npos) return ftpstNetTerm;
  if (support::LowerCase(reply).find("chameleon ftp server") != std::string::npos) {
    return ftpstChameleon;
  }
  return ftpstAutoDetect;
}

TMFtpServerType DetectFromSyst(std::string_view reply) {
  // Only the leading digit is checked, so any 5xx counts; an empty reply passes here, matches no
  // row and still ends as ftpstDefault.
  if (!reply.empty() && reply.front() == '5') return ftpstDefault;
  // Skips the three-digit code and its separator, and at most 99 characters are read: a
  // 120-character reply is judged on characters 5 to 103 only.
  const std::string text =
      support::UpperCase(reply.size() > 4 ? reply.substr(4, 99) : std::string_view());
  for (const TSystRow& row : kSystRows) {
    if (!Holds(text, row.Keyword) && !Holds(text, row.OrKeyword)) continue;
    // The VMS row is refined rather than replaced: "VMS MULTINET" gives ftpstVmsMultinet, a plain
    // "VMS" stays ftpstVmsUcx.
    if (row.Type == ftpstVmsUcx && Holds(text, "MULTINET")) return ftpstVmsMultinet;
    // For example "VM/ESA VPS" gives ftpstVMVPS, and "VM/ESA" alone gives ftpstVM.
    if (row.Type == ftpstVM && Holds(text, "VPS")) return ftpstVMVPS;
    return row.Type;
  }
  return ftpstDefault;
}

}  // namespace engine

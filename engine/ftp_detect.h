#pragma once
// Telling the server family at login: from any login reply (NetTerm and Chameleon name
// themselves in their greeting) and from the reply to SYST, by a table of keywords whose
// order matters ("UNIX" wins over everything, a "VMS" text never reaches the "VM" row).
// Tests: tests/engine/ftp_paths_test.cpp (table), tests/engine/ftp_login_test.cpp (wire)
#include <string_view>

#include "engine/server_type.h"

namespace engine {

// The family a login reply reveals, or ftpstAutoDetect when it reveals none.
TMFtpServerType DetectFromReply(std::string_view reply);
// The family for a SYST reply: a refusal ("5..") is ftpstDefault, otherwise the first
// keyword row that the upper-cased text from the fifth character on contains.
TMFtpServerType DetectFromSyst(std::string_view reply);

}  // namespace engine

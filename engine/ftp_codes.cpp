// Default texts of the engine's codes.
#include "engine/ftp_codes.h"

namespace engine {

// Maps each info code to the text used when an event carries none; only five codes have such a
// text of their own.
std::string DefaultInfoText(FtpInfo info) {
  switch (info) {
    case FtpInfo::infoBusy:
      return "Already busy";
    case FtpInfo::infoCanResume:
      return "This site can resume broken downloads/uploads";
    case FtpInfo::infoLoggedIn:
      return "Logged in";
    case FtpInfo::infoCannotResume:
      return "This site cannot resume broken downloads/uploads";
    case FtpInfo::infoNothingToDo:
      return "Nothing to do";
    // These codes get an empty text because their events bring one along, such as the address
    // connected to or the host name being looked up.
    case FtpInfo::infoConnected:
    case FtpInfo::infoStatus:
    case FtpInfo::infoResolving:
    case FtpInfo::infoReply:
    case FtpInfo::infoCommand:
    case FtpInfo::infoProgress:
    case FtpInfo::infoTransferEnd:
    case FtpInfo::infoListingEnd:
    case FtpInfo::infoTransferSize:
    case FtpInfo::infoListingStart:
    case FtpInfo::infoEntry:
    case FtpInfo::infoConnecting:
    case FtpInfo::infoTlsEstablished:
      return {};
  }
  // Reached only by a value outside the enumeration, as an int cast to FtpInfo can give; it also
  // yields empty text.
  return {};
}

}  // namespace engine

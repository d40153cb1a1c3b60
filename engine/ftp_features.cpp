#include "engine/ftp_features.h"

#include "support/text.h"

namespace engine {

TFtpFeatures ParseFeatures(const std::vector<std::string>& lines) {
  TFtpFeatures f;
  f.Answered = true;
  for (const std::string& raw : lines) {
    // Feature lines start with a blank; the reply's own first and last lines do not.
    if (raw.empty() || raw.front() != ' ') continue;
    const std::string line = support::Trim(raw);
    const size_t blank = line.find(' ');
    const std::string name = support::UpperCase(line.substr(0, blank));
    const std::string params = blank == std::string::npos ? "" : support::Trim(line.substr(blank + 1));
    if (name == "MLST") {
      f.Mlsd = true;
      f.MlstFacts = params;
    } else if (name == "MLSD") {
      f.Mlsd = true;  // not in the RFC, but some servers announce it on its own
    } else if (name == "EPSV") {
      f.Epsv = true;
    } else if (name == "EPRT") {
      f.Eprt = true;
    } else if (name == "UTF8") {
      f.Utf8 = true;
    } else if (name == "MFMT") {
      f.Mfmt = true;
    } else if (name == "HASH") {
      f.Hash = !params.empty();
      f.HashAlgorithms = params;
    } else if (name == "XSHA256") {
      f.XSha256 = true;
    } else if (name == "XMD5") {
      f.XMd5 = true;
    } else if (name == "XCRC") {
      f.XCrc = true;
    }
  }
  return f;
}

}  // namespace engine

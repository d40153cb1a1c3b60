#pragma once
// What a server announced in its answer to FEAT after the login (RFC 2389): the extensions
// the engine uses when they are there (MLSD/MLST, EPSV/EPRT, UTF8, MFMT, the hash commands)
// and falls back from silently when they are not. A refused FEAT announces nothing.
// Tests: tests/engine/ftp_features_test.cpp
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TFtpFeatures {
  bool Answered = false;  // FEAT was answered with 2xx
  bool Mlsd = false;      // MLST announced: MLSD and MLST both (RFC 3659 names only MLST)
  bool Epsv = false;
  bool Eprt = false;
  bool Utf8 = false;
  bool Mfmt = false;
  bool Hash = false;      // HASH with the algorithms in HashAlgorithms
  bool XSha256 = false;
  bool XMd5 = false;
  bool XCrc = false;
  std::string MlstFacts;       // "type*;size*;modify*;" as announced
  std::string HashAlgorithms;  // "SHA-256*;SHA-1;MD5;CRC32" as announced
};

// The features of a FEAT reply: `lines` are the reply's lines (the first «211-» line and the
// feature lines, each starting with a blank); names are matched without regard to case.
TFtpFeatures ParseFeatures(const std::vector<std::string>& lines);

}  // namespace engine

#pragma once
// Machine listings (RFC 3659): one MLSD line or the fact line of an MLST reply,
// «type=file;size=1234;modify=20240102030405; name», read into exact facts. Unlike LIST,
// nothing is guessed: the size is exact, the time is UTC, the type is named. The name is
// everything after the first blank and is kept as bytes (blanks and ';' included).
// Tests: tests/engine/ftp_features_test.cpp
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TMFtpFileInfoList;

struct TMlsxFacts {
  std::string Name;
  std::string Type;  // lower case: file, dir, cdir, pdir, os.unix=slink:..., ...
  std::optional<std::uint64_t> Size;
  std::optional<long long> ModifyUtc;  // seconds since 1970-01-01 UTC
  std::string UnixMode;                // "0644" when the server tells it
  bool IsDir() const { return Type == "dir" || Type == "cdir" || Type == "pdir"; }
};

// False when the line holds no facts and name.
bool ParseMlsxLine(std::string_view line, TMlsxFacts& out);
// «YYYYMMDDHHMMSS[.sss]» as seconds since 1970 (UTC); nullopt when it is not such a time.
std::optional<long long> MlsxTime(std::string_view text);
// «YYYYMMDDHHMMSS» of seconds since 1970 (UTC), as MFMT takes it.
std::string MlsxTimeText(long long utcSeconds);
// Adds the entry of an MLSD line to `files` or `directories`: the time in the local
// wall-clock form of the listings, marked exact. False for the listed folder itself and its
// parent (cdir, pdir, or named "." or ".."), which are left out.
bool AddMlsxEntry(const TMlsxFacts& facts, TMFtpFileInfoList& files,
                  TMFtpFileInfoList& directories);

}  // namespace engine

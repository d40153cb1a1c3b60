#pragma once
// A local file's hash in lower-case hex, by the names the FTP hash commands use: SHA-256,
// SHA-1, MD5 (OpenSSL's digests) and CRC32 (the zip/Ethernet polynomial, as XCRC and
// HASH CRC32 give it). The file is read in blocks, so its size does not matter.
// Tests: tests/commands/transfer_checks_test.cpp
#include <optional>
#include <string>
#include <string_view>

namespace runner_commands {

enum class THashKind { Sha256, Sha1, Md5, Crc32 };

// "SHA-256", "SHA-1", "MD5", "CRC32".
std::string_view HashName(THashKind kind);
// nullopt when the file cannot be read.
std::optional<std::string> LocalFileHash(const std::string& path, THashKind kind);

}  // namespace runner_commands

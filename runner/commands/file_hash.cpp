/*
 * Computes a local file's checksum as lowercase hex: SHA-256, SHA-1 and MD5 through OpenSSL's EVP
 * interface, and CRC32 with a lookup table built here. LocalFileHash reads the file in 256 KiB
 * blocks and feeds each block to the digest context or to the table-driven CRC loop. It returns
 * nullopt when the file cannot be opened, a read fails or OpenSSL reports an error.
 */
#include "runner/commands/file_hash.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

namespace runner_commands {

namespace {

// Each byte becomes two digits, high nibble first; for example, byte 0x3a gives "3a".
std::string Hex(const unsigned char* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

// Built once, on the first call, as a function-local static; each entry comes from eight shift
// steps on its index.
const std::array<std::uint32_t, 256>& CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

// A null result stands for CRC32, which LocalFileHash computes itself rather than through OpenSSL.
const EVP_MD* Digest(THashKind kind) {
  switch (kind) {
    case THashKind::Sha256: return EVP_sha256();
    case THashKind::Sha1: return EVP_sha1();
    case THashKind::Md5: return EVP_md5();
    case THashKind::Crc32: return nullptr;
  }
  return nullptr;
}

}  // namespace

std::string_view HashName(THashKind kind) {
  switch (kind) {
    case THashKind::Sha256: return "SHA-256";
    case THashKind::Sha1: return "SHA-1";
    case THashKind::Md5: return "MD5";
    case THashKind::Crc32: return "CRC32";
  }
  return "";
}

std::optional<std::string> LocalFileHash(const std::string& path, THashKind kind) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<char> block(256 * 1024);
  const EVP_MD* md = Digest(kind);
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // The context is checked only when a digest is used, so CRC32 does not fail on it.
  if (md != nullptr && (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1)) return std::nullopt;
  std::uint32_t crc = 0xFFFFFFFFu;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto n = static_cast<size_t>(in.gcount());
    if (n == 0) break;
    if (md != nullptr) {
      if (EVP_DigestUpdate(ctx.get(), block.data(), n) != 1) return std::nullopt;
    } else {
      for (size_t i = 0; i < n; ++i)
        crc = CrcTable()[(crc ^ static_cast<unsigned char>(block[i])) & 0xFF] ^ (crc >> 8);
    }
  }
  // End of file ends the loop normally; only bad() reports a real read error.
  if (in.bad()) return std::nullopt;
  if (md == nullptr) {
    crc ^= 0xFFFFFFFFu;
    // The bytes are taken most significant first, so the hex reads as the number; for example,
    // 0x1234abcd gives "1234abcd".
    const unsigned char bytes[4] = {static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                                    static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)};
    return Hex(bytes, 4);
  }
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), out, &length) != 1) return std::nullopt;
  return Hex(out, length);
}

}  // namespace runner_commands

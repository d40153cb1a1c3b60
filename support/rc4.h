#pragma once
// The RC4 stream cipher of the encryption statements (ENCRYPTFILE, DECRYPTFILE, ENCRYPTSTRING,
// DECRYPTSTRING). Encrypting and decrypting are the same operation. Every use starts the
// keystream afresh from the key, and files are combined in blocks of kRc4BlockSize bytes, each
// with that same keystream: files written this way must keep decrypting, so the format (no
// header, same length, the keystream restarted per block) stays as it is.
// Tests: tests/support/rc4_test.cpp
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/result.h"

namespace support {

inline constexpr size_t kRc4BlockSize = 16000;

class TRc4 {
 public:
  // The key bytes of a key text: ASCII letters and digits stay, every other byte becomes "0"
  // ("ab-c" gives "ab0c").
  static std::string KeyBytes(std::string_view keyText);
  // A cipher keyed with KeyBytes(keyText); "RC4: Invalid key length" unless it has 1 to 256
  // bytes.
  static Result<TRc4> FromKeyText(std::string_view keyText);
  // A cipher keyed with the bytes as they are (1 to 256 of them).
  static Result<TRc4> FromKeyBytes(std::string_view key);

  TRc4(const TRc4&) = default;
  TRc4& operator=(const TRc4&) = default;
  ~TRc4();

  // Combines the bytes with the keystream started from the key. The working copy of the state
  // is overwritten afterwards, so no keystream position outlives the call.
  void Apply(char* data, size_t size) const;
  std::string Apply(std::string_view data) const;

 private:
  TRc4() = default;
  std::array<uint8_t, 256> initial_{};  // the state after the key schedule
};

// Combines the file `input` with the keystream block by block and writes the result to
// `output`. The output is written under a temporary name and renamed into place when
// complete, so `output` may be `input` itself, and a failure leaves an existing output as it
// was. ENOENT in the error code when `input` does not exist.
Status Rc4TransformFile(const std::string& input, const std::string& output, const TRc4& cipher);

}  // namespace support

/*
 * Runs the RC4 key schedule once per key and keeps the resulting 256-byte state. Every Apply
 * starts from a copy of that state, so each call restarts the keystream. Rc4TransformFile reads
 * the input in kRc4BlockSize blocks, passes each block through one Apply call and writes it to a
 * TReplacementFile, which is committed only when every step succeeded.
 */
#include "support/rc4.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "support/whole_file.h"

namespace support {

namespace {

// Overwrites the state in a way the compiler may not drop as a dead store.
void Wipe(std::array<uint8_t, 256>& state) {
  // Writing through a volatile pointer keeps each store, even though the array is not read again.
  volatile uint8_t* p = state.data();
  for (size_t i = 0; i < state.size(); ++i) p[i] = 0xFF;
}

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

// Bytes are replaced in place, so the key has the same length as the text; an empty text gives an
// empty key, which FromKeyBytes refuses.
std::string TRc4::KeyBytes(std::string_view keyText) {
  std::string key(keyText);
  for (char& c : key)
    if (!IsAsciiAlnum(c)) c = '0';
  return key;
}

Result<TRc4> TRc4::FromKeyText(std::string_view keyText) { return FromKeyBytes(KeyBytes(keyText)); }

Result<TRc4> TRc4::FromKeyBytes(std::string_view key) {
  // The length check must come first, because key[i % key.size()] below divides by the size.
  if (key.empty() || key.size() > 256) return TError{0, "RC4: Invalid key length"};
  TRc4 cipher;
  auto& s = cipher.initial_;
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(i);
  uint8_t j = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // j wraps modulo 256 through the uint8_t cast, and the key repeats over all 256 steps, so "ab"
    // acts as "abab...".
    j = static_cast<uint8_t>(j + s[i] + static_cast<uint8_t>(key[i % key.size()]));
    std::swap(s[i], s[j]);
  }
  return cipher;
}

TRc4::~TRc4() { Wipe(initial_); }

void TRc4::Apply(char* data, size_t size) const {
  // A fresh copy on every call keeps the cipher const and reusable: the same input always gives
  // the same output.
  std::array<uint8_t, 256> s = initial_;
  uint8_t i = 0, j = 0;
  for (size_t n = 0; n < size; ++n) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + s[i]);
    std::swap(s[i], s[j]);
    // The keystream byte sits at index s[i] + s[j] modulo 256; XOR makes encrypting and decrypting
    // one call.
    data[n] = static_cast<char>(static_cast<uint8_t>(data[n]) ^ s[static_cast<uint8_t>(s[i] + s[j])]);
  }
  Wipe(s);
}

std::string TRc4::Apply(std::string_view data) const {
  std::string out(data);
  Apply(out.data(), out.size());
  return out;
}

Status Rc4TransformFile(const std::string& input, const std::string& output, const TRc4& cipher) {
  const int fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LastSystemError("Cannot open " + input);
  TReplacementFile out(output);
  Status status = out.Open();
  char block[kRc4BlockSize];
  while (status) {
    // Fill the block completely (short reads happen on pipes and network file systems), so
    // every block but the last has its full size and its own restart of the keystream.
    size_t filled = 0;
    while (filled < sizeof block) {
      const ssize_t n = ::read(fd, block + filled, sizeof block - filled);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        status = LastSystemError("Cannot read " + input);
        break;
      }
      filled += static_cast<size_t>(n);
    }
    // filled == 0 means the input ended exactly at a block boundary. A 32000-byte file gives two
    // full blocks, then a read of 0 bytes ends the loop with nothing to write; an empty input
    // gives an empty output.
    if (!status || filled == 0) break;
    cipher.Apply(block, filled);
    status = out.Write(std::string_view(block, filled));
    // The inner loop stops short only at end of file, so a short block is always the last one.
    if (filled < sizeof block) break;
  }
  ::close(fd);
  // Committed only after a complete write; after any failure the replacement never takes the
  // output's place.
  if (status) status = out.Commit();
  return status;
}

}  // namespace support

/*
 * Builds a TError whose message ends with the C library's text for the error code.
 */
#include "support/result.h"

#include <cstring>

namespace support {

TError SystemError(int code, const std::string& what) {
  return TError{code, what + ": " + std::strerror(code)};
}

}  // namespace support

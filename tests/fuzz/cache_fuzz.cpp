// libFuzzer driver for the directory-cache reader; see fuzz_bodies.h.
#include "tests/fuzz/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::FuzzCacheReader(data, size);
}

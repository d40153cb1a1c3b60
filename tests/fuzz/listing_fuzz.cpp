// libFuzzer driver for the listing parser (every server type); see fuzz_bodies.h.
#include "tests/fuzz/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::FuzzListing(data, size);
}

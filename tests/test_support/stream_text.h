#pragma once
// Test helper: all that was written so far to a stream that can also be read (std::tmpfile()),
// for front ends that write to a FILE*.
#include <cstdio>
#include <string>

namespace testing_support {

inline std::string StreamText(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
  return s;
}

}  // namespace testing_support

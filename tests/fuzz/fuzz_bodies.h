#pragma once
// Bodies of the fuzz targets, shared by the libFuzzer drivers (built with clang) and the
// smoke test that runs under every compiler (tests/engine/fuzz_smoke_test.cpp).
// Listing input: the first byte picks the server type, the rest are lines split at LF, all
// read by one parser (so a VMS name held over meets any following line).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/dir_cache.h"
#include "engine/listing_parser.h"
#include "engine/listing_words.h"

namespace fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

inline int FuzzListing(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto type = static_cast<engine::TMFtpServerType>(data[0] % 25);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  engine::TListingParser parser(type, support::TDateTime{2025, 6, 15, 12, 0, 0, 0});
  engine::TMFtpFileInfoList files, dirs;
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    const std::string_view line = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    engine::TParsedEntry entry;
    if (parser.ParseListingLine(line, entry)) {
      Check(!entry.Name.empty());
      // A name is taken from its line, never made up: only VM joins two words, and VMS a
      // name held from the line before.
      using enum engine::TMFtpServerType;
      Check(line.find(entry.Name) != std::string_view::npos || type == ftpstVM ||
            type == ftpstVMVPS || type == ftpstVmsMultinet || type == ftpstVmsUcx);
      Check(!entry.DateTime.empty() || type == engine::TMFtpServerType::ftpstAS400);
      engine::AddListingEntry(entry, files, dirs);
    }
    for (size_t n : {0, 3, 7, 20}) {
      (void)engine::GetWord(line, n);
      (void)engine::GetRest(line, n);
    }
  }
  return 0;
}

inline int FuzzCacheReader(const std::uint8_t* data, std::size_t size) {
  engine::TMFtpFileInfoList list;
  list.Add("before", "-", "", "", "1", "");
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!engine::ReadCacheText(text, list)) {
    Check(list.Count() == 1 && list.Item(0).FileName == "before");
  }
  return 0;
}

}  // namespace fuzz

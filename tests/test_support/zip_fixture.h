#pragma once
// Test helper: zip archives written with libzip, for the tests of code that reads archives
// (the test links libzip through the library under test).
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

struct TZipEntry {
  std::string name, bytes;
  bool symlink = false;  // stored with the Unix file type of a symlink
};

// An archive of the entries at `path` (a name ending in "/" is a folder); returns the path.
// Empty or unwritable: whatever libzip left, which the caller's checks will see.
inline std::string MakeZip(const std::filesystem::path& path, const std::vector<TZipEntry>& entries) {
  // libzip writes no file for an archive without entries: the end record alone is one.
  if (entries.empty()) {
    std::ofstream(path, std::ios::binary) << std::string("PK\x05\x06", 4) + std::string(18, '\0');
    return path.string();
  }
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (z == nullptr) return path.string();
  for (const TZipEntry& e : entries) {
    if (e.name.ends_with('/')) {
      zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_RAW);
      continue;
    }
    zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
    const zip_int64_t i = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
    if (i >= 0 && e.symlink)
      zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  zip_close(z);
  return path.string();
}

}  // namespace testing_support

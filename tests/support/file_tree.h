#pragma once
// Test helper for the file-operation tests: builds a tree of files from a list and reads a
// tree back as "path" -> content ("<dir>" for folders, "-> target" for links), sorted.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace testing_support {

using TTree = std::map<std::string, std::string>;

inline void MakeTree(const std::filesystem::path& root, const TTree& tree) {
  namespace fs = std::filesystem;
  for (const auto& [name, content] : tree) {
    const fs::path p = root / name;
    fs::create_directories(p.parent_path());
    if (content == "<dir>") {
      fs::create_directories(p);
    } else if (content.rfind("-> ", 0) == 0) {
      fs::create_symlink(content.substr(3), p);
    } else {
      std::ofstream(p, std::ios::binary) << content;
    }
  }
}

inline TTree ReadTree(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  TTree tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = it->path().lexically_relative(root).string();
    if (it->is_symlink()) {
      tree[rel] = "-> " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      tree[rel] = "<dir>";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      tree[rel] = s.str();
    }
  }
  return tree;
}

}  // namespace testing_support

namespace testing_support {

// A temporary folder on another file system than TTempDir's (/dev/shm), for moves that
// cannot rename. Empty Path() when there is none on this machine.
class TOtherFileSystemDir {
 public:
  explicit TOtherFileSystemDir(const std::filesystem::path& comparedWith) {
    namespace fs = std::filesystem;
    std::string pattern = "/dev/shm/corvane-test-XXXXXX";
    std::error_code ec;
    if (!fs::is_directory("/dev/shm", ec) || mkdtemp(pattern.data()) == nullptr) return;
    struct stat a {}, b {};
    if (stat(pattern.c_str(), &a) != 0 || stat(comparedWith.c_str(), &b) != 0 || a.st_dev == b.st_dev) {
      fs::remove_all(pattern, ec);
      return;
    }
    path_ = pattern;
  }
  ~TOtherFileSystemDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TOtherFileSystemDir(const TOtherFileSystemDir&) = delete;
  TOtherFileSystemDir& operator=(const TOtherFileSystemDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support

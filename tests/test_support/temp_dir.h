#pragma once
// Test helper: a fresh temporary folder, removed at the end of the test. The constructor also
// points QUINDLE_HOME and the XDG folders into it, so no test writes into a real home folder.
#include <filesystem>
#include <string>

namespace testing_support {

class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string Str() const { return path_.string(); }
  // Writes bytes to a file below the folder and returns its full path.
  std::string WriteFile(const std::string& name, const std::string& bytes) const;
  static std::string ReadFile(const std::string& path);

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support

/*
 * Creates a uniquely named folder under the system temporary folder, makes its home subfolder and
 * points three environment variables into it. The destructor removes the whole tree, and WriteFile
 * and ReadFile move raw bytes in and out.
 */
#include "test_support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace testing_support {

TTempDir::TTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so `pattern` becomes the path of the created folder.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::create_directories(path_ / "home");
  setenv("QUINDLE_HOME", (path_ / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (path_ / "xdg-data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (path_ / "xdg-config").c_str(), 1);
}

TTempDir::~TTempDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TTempDir::WriteFile(const std::string& name, const std::string& bytes) const {
  const auto full = path_ / name;
  // A name may include subfolders, such as home/PhoneBook.ini, and they are created first.
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out << bytes;
  return full.string();
}

std::string TTempDir::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace testing_support

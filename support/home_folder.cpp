/*
 * Works out the per-user home folder from the environment, with /tmp as the last fallback for
 * $HOME, and creates it or a named subfolder on each call. It also finds the running executable's
 * folder through the /proc link.
 */
#include "support/home_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace support {

namespace {

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? std::string() : std::string(v);
}

std::string WithoutTrailingSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

std::string HomeFolder() {
  std::string home = EnvOrEmpty("QUINDLE_HOME");
  if (home.empty()) {
    const std::string xdg = EnvOrEmpty("XDG_DATA_HOME");
    if (!xdg.empty()) {
      home = xdg + "/quindle";
    } else {
      std::string user = EnvOrEmpty("HOME");
      if (user.empty()) user = "/tmp";
      home = user + "/.local/share/quindle";
    }
  }
  home = WithoutTrailingSlash(home);
  std::error_code ec;
  // Errors go to ec and are ignored; the path is returned whether or not the folder exists.
  std::filesystem::create_directories(home, ec);
  return home;
}

std::string HomeSubfolder(const std::string& name) {
  const std::string dir = HomeFolder() + "/" + name;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::string ProgramFolder() {
  std::error_code ec;
  // Without a readable /proc/self/exe, the current working folder is returned instead.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec).string();
  return exe.parent_path().string();
}

}  // namespace support

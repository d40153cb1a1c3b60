#pragma once
// Test helper for the dial-up tests: a temporary home folder with a phone book whose commands
// are small programs (true, false, touch, rm, test, sh scripts). A "link" is a flag file: Up
// creates it, Down removes it, Test checks it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/event_loop.h"
#include "test_support/temp_dir.h"

namespace dial_testing {

class TDialFixture : public ::testing::Test {
 protected:
  testing_support::TTempDir dir;
  support::TEventLoop loop;

  std::string PathOf(const std::string& name) const { return dir.Str() + "/" + name; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }
  std::string Read(const std::string& name) const {
    return testing_support::TTempDir::ReadFile(PathOf(name));
  }
  void Touch(const std::string& name) const { dir.WriteFile(name, ""); }

  void WritePhoneBook(const std::string& text) const {
    dir.WriteFile("home/PhoneBook.ini", text);
  }
  // A command running an sh script with `body`.
  std::string Script(const std::string& name, const std::string& body) const {
    return "sh " + dir.WriteFile(name + ".sh", body);
  }
  // Keys of an entry whose link is the flag file `flag`.
  std::string LinkKeys(const std::string& flag) const {
    return "Up=touch " + PathOf(flag) + "\nDown=rm -f " + PathOf(flag) +
           "\nTest=test -e " + PathOf(flag) + "\n";
  }
};

}  // namespace dial_testing

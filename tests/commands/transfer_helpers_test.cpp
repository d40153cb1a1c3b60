// The pure helpers the FTP commands share: the mask test on remote names, the parts of a
// remote path, and which remote names may become local file names.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runner/commands/transfer_helpers.h"

using runner_commands::LocalNameOf;
using runner_commands::MatchesMask;
using runner_commands::RemoteDirPart;
using runner_commands::RemoteNamePart;

TEST(TransferHelpers, MatchesMask) {
  struct TCase {
    const char *name, *mask;
    bool matches;
  };
  const TCase cases[] = {
      {"README", "readme", true},        // a plain name ignores the case of letters
      {"a.TXT", "*.txt", true},
      {"notes", "*.*", true},            // a name without "." still matches "*.*"
      {"notes", "*", true},
      {"x.zip", "", true},               // no mask: everything
      {"a.log", "*.txt;*.log", true},
      {"a.doc", "*.txt;*.log", false},
      {"a.txt", "*.txt;", true},         // a final ";" changes nothing
      {"my.test.txt", "*.t?t", true},    // a literal after "*" may stand at any occurrence
      {"ab", "a?c", false},
      {"report one.txt", "report one.txt", true},
      {"a[1].txt", "a[1].txt", true},    // no character classes: brackets are plain
  };
  for (const TCase& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " / " << c.mask;
}

TEST(TransferHelpers, RemotePathParts) {
  struct TCase {
    const char *path, *dir, *name;
  };
  const TCase cases[] = {
      {"/pub/a/x.zip", "/pub/a", "x.zip"},
      {"/x.zip", "/", "x.zip"},
      {"a/x.zip", "a", "x.zip"},
      {"x.zip", "", "x.zip"},
      {"/pub/*.zip", "/pub", "*.zip"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(RemoteDirPart(c.path), c.dir) << c.path;
    EXPECT_EQ(RemoteNamePart(c.path), c.name) << c.path;
  }
}

TEST(TransferHelpers, OnlySafeRemoteNamesBecomeLocalNames) {
  for (const std::string& bad : {std::string(), std::string("."), std::string(".."), std::string("../x"),
                                std::string("/etc/x"), std::string("a\\b"), std::string("a\rb"),
                                std::string("a\nb"), std::string("a\0b", 3), std::string("a\tb"),
                                std::string("\x1b[2Jx"), std::string("a\x7f")})
    EXPECT_EQ(LocalNameOf(bad), std::nullopt) << bad;
  for (const std::string good : {"a.txt", ".hidden", "..x", "name with blanks", "x..y", "caf\xc3\xa9"})
    EXPECT_EQ(LocalNameOf(good), std::optional<std::string>(good));
  // What a transcript line shows of a refused name.
  EXPECT_EQ(runner_commands::ShownName(std::string("a\r\nb\0\x1b[2J\x7f", 10)), "\"a\\x0d\\x0ab\\x00\\x1b[2J\\x7f\"");
}

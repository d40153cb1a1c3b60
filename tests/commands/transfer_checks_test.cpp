// The checks after a transfer: the hash command a server's FEAT offers, the hash in its reply,
// the local files' hashes (known vectors), and against the scripted fake server HASHCHECKON
// after a GET (a match, a difference that fails and names the file, HASH chosen with OPTS, no
// hash command: a line only) and SETREMOTETIMEON after a SEND (the exact MFMT sent).
#include <gtest/gtest.h>

#include <filesystem>
#include <utime.h>

#include <optional>
#include <string>
#include <vector>

#include "command_runner.h"
#include "fake_ftp_fixture.h"
#include "runner/commands/file_hash.h"
#include "runner/commands/transfer_checks.h"
#include "support/text.h"

// GCC 12 warns about members a designated initializer leaves to their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace runner_commands;
using testing_support::ConnectFake;
using testing_support::FakeEntry;
using testing_support::FakeList;
using testing_support::FakeRetr;
using testing_support::TCommandRunner;
using testing_support::TFakeFtp;
using testing_support::TTempDir;

namespace {

// The login of kFakeLogin with FEAT answered by `feat` (script lines).
std::string LoginWith(const std::string& feat) {
  // Builds the fake server's script: "<" lines are replies it sends and ">" lines are commands it
  // expects in order. Only FEAT is fixed in place, right after the login, so `feat` decides which
  // hash or time commands the client believes it has.
  return "< 220 fake ready\n> USER anna\n< 331 Password\n> PASS secret\n< 230 In\n"
         "allow SYST => 215 UNIX Type: L8\nallow REST 0 => 350 Restarting at 0\n"
         "allow PWD => 257 \"/\" is the current directory\nallow TYPE * => 200 Type set\n"
         "allow SIZE * => 550 No such file\n> FEAT\n" + feat;
}

// Wraps feature lines in a 211 multi-line reply, the form of a FEAT answer.
std::string Feat(const std::string& lines) { return "< 211-Features:\n" + lines + "< 211 End\n"; }

}  // namespace

TEST(TransferChecks, ChoosesTheHashCommandAndReadsItsReply) {
  struct TCase {
    const char* name;
    engine::TFtpFeatures features;
    std::optional<std::string> opts, verb;
  };
  // The order these cases prove: HASH is taken only when its list has SHA-256. HASH comes before
  // every X command, XSHA256 before XMD5, and XMD5 before XCRC. The "*" marks the current
  // algorithm; OPTS is empty when SHA-256 already carries it and names SHA-256 otherwise. Features
  // with no hash command give no choice at all.
  const std::vector<TCase> cases = {
      {"HASH with SHA-256 current", {.Hash = true, .XMd5 = true, .HashAlgorithms = "SHA-1;SHA-256*;MD5"}, "", "HASH"},
      {"HASH, SHA-256 chosen first", {.Hash = true, .HashAlgorithms = "MD5*;sha-256;CRC32"}, "OPTS HASH SHA-256", "HASH"},
      {"HASH with nothing we read falls to X commands", {.Hash = true, .XCrc = true, .HashAlgorithms = "SHA-512*"},
       "", "XCRC"},
      {"XSHA256 before XMD5", {.XSha256 = true, .XMd5 = true}, "", "XSHA256"},
      {"XMD5", {.XMd5 = true, .XCrc = true}, "", "XMD5"},
      {"none", {.Mlsd = true}, std::nullopt, std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<THashCommand> chosen = ChooseHashCommand(c.features);
    ASSERT_EQ(chosen.has_value(), c.verb.has_value());
    if (!chosen) continue;
    // Dereferencing is sound here because the assertion above has matched `chosen` against `verb`,
    // and every case with a verb also has opts.
    EXPECT_EQ(chosen->opts, *c.opts);
    EXPECT_EQ(chosen->verb, *c.verb);
  }
  // The SHA-256 of "abc", in upper case. The checks below expect it back lowercased.
  const std::string sha = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  // In a 213 HASH reply the hash is the token after the algorithm and the byte range, not the
  // first word or the file name.
  EXPECT_EQ(HashInReply("213 SHA-256 0-2 " + sha + " a b.txt", THashKind::Sha256), support::LowerCase(sha));
  EXPECT_EQ(HashInReply("250 352441c2", THashKind::Crc32), "352441c2");
  // An 8-digit value fits a CRC32 but is refused as an MD5, so the kind decides which token
  // lengths count.
  EXPECT_EQ(HashInReply("250 352441c2", THashKind::Md5), std::nullopt);
  // Neither token qualifies: the first holds an "x" and the second has only 7 digits.
  EXPECT_EQ(HashInReply("250 35244xc2 352441c", THashKind::Crc32), std::nullopt);
  EXPECT_EQ(HashInReply("", THashKind::Crc32), std::nullopt);
}

TEST(TransferChecks, HashesLocalFiles) {
  TTempDir dir;
  dir.WriteFile("abc", "abc");
  const std::string path = dir.Str() + "/abc";
  EXPECT_EQ(LocalFileHash(path, THashKind::Sha256), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(LocalFileHash(path, THashKind::Sha1), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(LocalFileHash(path, THashKind::Md5), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(LocalFileHash(path, THashKind::Crc32), "352441c2");
  // A file that cannot be read yields no hash rather than an empty string.
  EXPECT_EQ(LocalFileHash(dir.Str() + "/missing", THashKind::Md5), std::nullopt);
}

TEST(TransferChecks, ComparesTheServersHashAfterAGet) {
  TTempDir pattern;
  pattern.WriteFile("p", TFakeFtp::PatternBytes(5000));
  // The expected digests come from the same pattern bytes the fake sends, so a matching reply
  // equals what the client computes after the GET.
  const std::string sha = *LocalFileHash(pattern.Str() + "/p", THashKind::Sha256);
  const std::string crc = *LocalFileHash(pattern.Str() + "/p", THashKind::Crc32);
  const std::string get = FakeList(FakeEntry("a.bin", 5000)) +
                          FakeRetr("a.bin", 5000, "data bytes 5000\ndata close\n< 226 Done\n");
  struct TCase {
    const char* name;
    std::string feat, check;  // the check's script after the transfer
    std::string outcome, line;
  };
  const std::vector<TCase> cases = {
      {"XSHA256 matches", Feat("< \\x20XSHA256\n"), "> XSHA256 a.bin\n< 250 " + sha + "\n", "ok",
       "SHA-256 of a.bin matches"},
      {"XSHA256 differs: failed, named", Feat("< \\x20XSHA256\n"), "> XSHA256 a.bin\n< 250 " + std::string(64, '0') + "\n",
       "failed", "Hash check failed: the server's SHA-256 of a.bin differs from the local file's"},
      {"HASH after OPTS HASH", Feat("< \\x20HASH SHA-1;SHA-256;MD5\n"),
       "> OPTS HASH SHA-256\n< 200 SHA-256\n> HASH a.bin\n< 213 SHA-256 0-4999 " + sha + " a.bin\n", "ok",
       "SHA-256 of a.bin matches"},
      {"XCRC matches", Feat("< \\x20XCRC\n"), "> XCRC a.bin\n< 250 " + crc + "\n", "ok", "CRC32 of a.bin matches"},
      {"a refused hash command: a line", Feat("< \\x20XMD5\n"), "> XMD5 a.bin\n< 550 No\n", "ok",
       "No MD5 hash of a.bin from the server: not checked"},
      {"no hash command: a line", Feat("< \\x20MDTM\n"), "", "ok", "The server offers no hash command: a.bin not checked"},
      {"FEAT refused: a line", "< 500 FEAT?\n", "", "ok", "The server offers no hash command: a.bin not checked"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCommandRunner r;
    // The order is login, then the listing and RETR of a.bin, then whatever hash exchange the case
    // expects.
    TFakeFtp server(LoginWith(c.feat) + get + c.check);
    ASSERT_TRUE(server.Started()) << server.Error();
    ASSERT_TRUE(ConnectFake(r, server, 10).Ok) << server.Log();
    EXPECT_EQ(r.Do("HASHCHECKON"), "ok");
    // A file that fails its check never replaces the one already there.
    const std::string local = r.dir.WriteFile("a.bin", "the old file");
    EXPECT_EQ(r.Do("GET a.bin " + local), c.outcome) << r.Output();
    EXPECT_NE(r.Output().find(c.line), std::string::npos) << r.Output();
    EXPECT_EQ(TTempDir::ReadFile(local), c.outcome == "ok" ? TFakeFtp::PatternBytes(5000) : "the old file");
    // Any helper file the check used must be gone afterwards, whether the check matched or failed.
    for (const auto& entry : std::filesystem::directory_iterator(r.dir.Path()))
      EXPECT_EQ(entry.path().filename().string().find("hashcheck"), std::string::npos) << entry.path();
    // Quitting lets the fake reach the end of its script. An empty problem list then shows the
    // client sent exactly the scripted commands, and no extra hash command.
    r.Ftp().FTP.Quit();
    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
  }
}

TEST(TransferChecks, SetsTheRemoteTimeAfterASendWhenAsked) {
  struct TCase {
    const char* name;
    std::string feat;
    bool on;
    std::string after;  // the script after STOR
    std::string line;
  };
  const std::string mfmt = "> MFMT 20100102030405 up.txt\n< 213 Modify=20100102030405; up.txt\n";
  const std::vector<TCase> cases = {
      {"on: MFMT with the local time in UTC", Feat("< \\x20MFMT\n"), true, mfmt, ""},
      {"off by default: nothing", Feat("< \\x20MFMT\n"), false, "", ""},
      {"on without MFMT: a line", Feat("< \\x20MDTM\n"), true, "", "The server cannot set file times (no MFMT): up.txt"},
      {"on, MFMT refused: a line, the send stands", Feat("< \\x20MFMT\n"), true,
       "> MFMT 20100102030405 up.txt\n< 550 No\n", "The time of up.txt was not set"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCommandRunner r;
    r.dir.WriteFile("up.txt", "upload");
    // Sets both the access and modification times, so the MFMT value depends on neither the clock
    // nor the time zone.
    const utimbuf times{1262401445, 1262401445};
    ASSERT_EQ(::utime((r.dir.Str() + "/up.txt").c_str(), &times), 0);
    // An MFMT only appears through c.after. In the "off" case an unrequested MFMT would be
    // unscripted and show up in Problems().
    TFakeFtp server(LoginWith(c.feat) + "> PASV\npasv\n> STOR up.txt\n< 150 Ok\ndata recv\n< 226 Done\n" + c.after);
    ASSERT_TRUE(server.Started()) << server.Error();
    ASSERT_TRUE(ConnectFake(r, server, 10).Ok) << server.Log();
    if (c.on) {
      EXPECT_EQ(r.Do("SETREMOTETIMEON"), "ok");
    }
    // The send reports ok even when MFMT is missing or refused; those cases only add a transcript
    // line.
    EXPECT_EQ(r.Do("SEND up.txt"), "ok") << r.Output();
    if (!c.line.empty()) {
      EXPECT_NE(r.Output().find(c.line), std::string::npos) << r.Output();
    }
    r.Ftp().FTP.Quit();
    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Problems().empty()) << server.Log();
  }
}

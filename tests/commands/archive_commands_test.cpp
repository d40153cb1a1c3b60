// Zip archives and RC4 encryption, statement by statement: archives written by ZIP are read
// back by UNZIP and by Python's zipfile (an independent reader), hostile entry names never
// leave the target folder, and encrypted files keep their format and never lose their input.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "runner/commands/archive_family.h"
#include "support/rc4.h"
#include "tests/commands/command_runner.h"

namespace {

using testing_support::RunSteps;
using testing_support::TCommandRunner;
using testing_support::TTempDir;
namespace fs = std::filesystem;

std::string Binary(size_t size, unsigned seed) {
  std::string bytes;
  for (size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * seed + i / 7) & 0xFF);
  return bytes;
}

// Runs Python's zipfile on the archive: prints "name method encrypted size" per entry, and
// "name=content-length:crc-ok" when the entries can be read without a password.
std::string PythonListing(const std::string& archive, const std::string& outFile) {
  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "out = open(sys.argv[2], 'w')\n"
      "for i in z.infolist():\n"
      "    out.write('%s %d %d %d\\n' % (i.filename, i.compress_type, i.flag_bits & 1, "
      "i.file_size))\n"
      "    if not i.flag_bits & 1: out.write('%s=%d\\n' % (i.filename, len(z.read(i))))\n";
  const std::string scriptFile = outFile + ".py";
  std::ofstream(scriptFile) << script;
  const std::string command = "python3 '" + scriptFile + "' '" + archive + "' '" + outFile + "'";
  if (std::system(command.c_str()) != 0) return "python3 failed";
  return TTempDir::ReadFile(outFile);
}

// An archive with the given raw entry names, written with libzip directly; with a password
// under the old ZIP password scheme, as archives from elsewhere often are.
void WriteArchive(const std::string& path,
                  const std::vector<std::pair<std::string, std::string>>& entries,
                  const char* tradPassword = nullptr) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, content] : entries) {
    if (!name.empty() && name.back() == '/') {
      ASSERT_GE(zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_RAW), 0) << name;
      continue;
    }
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW);
    ASSERT_GE(index, 0) << name;
    if (tradPassword != nullptr) {
      ASSERT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index),
                                        ZIP_EM_TRAD_PKWARE, tradPassword),
                0);
    }
  }
  ASSERT_EQ(zip_close(archive), 0);
}

size_t CountFiles(const fs::path& dir) {
  size_t n = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

TEST(ZipCommands, RoundTripWithAndWithoutPassword) {
  for (const bool withPassword : {false, true}) {
    SCOPED_TRACE(withPassword ? "password" : "no password");
    TCommandRunner r;
    const std::string big = Binary(70000, 13);
    r.dir.WriteFile("data/a.txt", "alpha\r\n");
    r.dir.WriteFile("data/big.bin", big);
    r.dir.WriteFile("data/pic.png", "not really a png");
    r.dir.WriteFile("data/skip.log", "not added");
    r.dir.WriteFile("data/sub/deeper.txt", "folders are not descended");
    r.dir.WriteFile("single.txt", "one");
    std::vector<testing_support::TStep> steps = {
        {"PREPAREZIP backup.tmp", "ok"},
        {"ADDTOZIP " + r.dir.Str() + "/data/*.txt", "ok"},
        {"ADDTOZIP \"" + r.dir.Str() + "/data/big.bin\"", "ok"},
        {"ADDTOZIP " + r.dir.Str() + "/data/*.png", "ok"},
        {"ADDTOZIP single.txt", "ok"},
        {"ADDTOZIP single.txt", "ok"},  // the same file twice is stored once
    };
    if (withPassword) steps.push_back({"ZIPPASSWORD \"s3cret pw\"", "ok"});
    steps.push_back({"ZIP", "ok"});
    RunSteps(r, steps);
    // The archive takes the name with ".zip" in place of the extension.
    const std::string archive = r.dir.Str() + "/backup.zip";
    ASSERT_TRUE(fs::exists(archive));
    EXPECT_FALSE(fs::exists(r.dir.Path() / "backup.tmp"));

    const std::string listing = PythonListing(archive, r.dir.Str() + "/listing.txt");
    // Deflated (8) except the packed suffix (stored, 0); with a password the encrypted flag.
    for (const char* line : {"a.txt 8 0 7", "big.bin 8 0 70000", "pic.png 0 0 16",
                             "single.txt 8 0 3"}) {
      std::string expected = line;
      if (withPassword) expected = std::regex_replace(expected, std::regex(" ([08]) 0 "), " $1 1 ");
      EXPECT_NE(listing.find(expected + "\n"), std::string::npos) << expected << "\n" << listing;
    }
    EXPECT_EQ(listing.find("skip.log"), std::string::npos);
    EXPECT_EQ(listing.find("deeper"), std::string::npos);
    if (!withPassword) {
      EXPECT_NE(listing.find("big.bin=70000"), std::string::npos) << listing;
    }
    // The stored entry shows its text only without a password.
    EXPECT_EQ(TTempDir::ReadFile(archive).find("not really a png") == std::string::npos,
              withPassword);

    RunSteps(r, {{"UNZIP out", "ok"}});
    EXPECT_EQ(r.File("out/a.txt"), "alpha\r\n");
    EXPECT_TRUE(r.File("out/big.bin") == big);
    EXPECT_EQ(r.File("out/pic.png"), "not really a png");
    EXPECT_EQ(r.File("out/single.txt"), "one");
    EXPECT_EQ(CountFiles(r.dir.Path() / "out"), 4u);
  }
}

TEST(ZipCommands, WrongOrMissingPasswordFailsAndKeepsFiles) {
  TCommandRunner r;
  r.dir.WriteFile("a.txt", "secret content");
  RunSteps(r, {{"PREPAREZIP arch.zip", "ok"},
               {"ZIPPASSWORD right", "ok"},
               {"ADDTOZIP a.txt", "ok"},
               {"ZIP", "ok"}});
  r.dir.WriteFile("out/a.txt", "older file");
  RunSteps(r, {{"ZIPPASSWORD wrong", "ok"}, {"UNZIP out", "failed"}});
  EXPECT_EQ(r.File("out/a.txt"), "older file");
  // PREPAREZIP empties the password.
  RunSteps(r, {{"PREPAREZIP arch.zip", "ok"}, {"UNZIP out", "failed"}});
  EXPECT_EQ(r.File("out/a.txt"), "older file");
  EXPECT_NE(r.Output().find("---> Error: During UNZIP: Entry \"a.txt\": "), std::string::npos)
      << r.Output();
  RunSteps(r, {{"ZIPPASSWORD right", "ok"}, {"UNZIP out", "ok"}});
  EXPECT_EQ(r.File("out/a.txt"), "secret content");
  EXPECT_EQ(CountFiles(r.dir.Path() / "out"), 1u);  // no temporary files left
}

TEST(ZipCommands, OldPasswordSchemeExtracts) {
  TCommandRunner r;
  WriteArchive(r.dir.Str() + "/old.zip", {{"a.txt", "from elsewhere"}}, "pw");
  RunSteps(r, {{"PREPAREZIP old.zip", "ok"}, {"ZIPPASSWORD nope", "ok"}, {"UNZIP out", "failed"},
               {"ZIPPASSWORD pw", "ok"}, {"UNZIP out", "ok"}});
  EXPECT_EQ(r.File("out/a.txt"), "from elsewhere");
}

TEST(ZipCommands, SecondZipUpdatesTheArchive) {
  TCommandRunner r;
  r.dir.WriteFile("a.txt", "first");
  r.dir.WriteFile("b.txt", "bee");
  RunSteps(r, {{"PREPAREZIP arch", "ok"}, {"ADDTOZIP a.txt", "ok"}, {"ZIP", "ok"}});
  r.dir.WriteFile("a.txt", "second");
  // The list is kept: a second ZIP adds a.txt again, replacing its entry, and b.txt.
  RunSteps(r, {{"ADDTOZIP b.txt", "ok"}, {"ZIP", "ok"}, {"UNZIP out", "ok"}});
  EXPECT_EQ(r.File("out/a.txt"), "second");
  EXPECT_EQ(r.File("out/b.txt"), "bee");
  const std::string listing = PythonListing(r.dir.Str() + "/arch.zip", r.dir.Str() + "/l.txt");
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 4) << listing;  // 2 entries
}

TEST(ZipCommands, ErrorsLeaveSuccessFalseAndTheArchiveAsItWas) {
  TCommandRunner r;
  RunSteps(r, {{"ZIP", "failed"}, {"UNZIP out", "failed"}, {"PREPAREZIP arch.zip", "ok"},
               {"ZIP", "failed"}});
  const std::string output = r.Output();
  EXPECT_NE(output.find("---> Error: No filename for the ZIP has been defined ! ( see "
                        "command: \"PrepareZip\" )\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("---> Error: No files have been defined to to ZIP ! ( see command: "
                        "\"AddToZip\" )\n"),
            std::string::npos)
      << output;

  r.dir.WriteFile("a.txt", "a");
  r.dir.WriteFile("x/same.txt", "one");
  r.dir.WriteFile("y/same.txt", "two");
  RunSteps(r, {{"ADDTOZIP a.txt", "ok"}, {"ZIP", "ok"}});
  const std::string before = r.File("arch.zip");
  RunSteps(r, {{"ADDTOZIP missing.txt", "ok"}, {"ZIP", "failed"}});
  RunSteps(r, {{"PREPAREZIP arch.zip", "ok"}, {"ADDTOZIP " + r.dir.Str() + "/x/same.txt", "ok"},
               {"ADDTOZIP " + r.dir.Str() + "/y/same.txt", "ok"}, {"ZIP", "failed"}});
  EXPECT_EQ(r.File("arch.zip"), before);
  EXPECT_NE(r.Output().find("---> Error: During ZIP: File not found: " + r.dir.Str() +
                            "/missing.txt"),
            std::string::npos)
      << r.Output();
  EXPECT_NE(r.Output().find("---> Error: During ZIP: Two files would be stored as same.txt"),
            std::string::npos);

  // A file that is no archive is not replaced; a missing archive does not unzip.
  r.dir.WriteFile("notes.zip", "plain text");
  RunSteps(r, {{"PREPAREZIP notes.zip", "ok"}, {"ADDTOZIP a.txt", "ok"}, {"ZIP", "failed"},
               {"PREPAREZIP none.zip", "ok"}, {"UNZIP out", "failed"}});
  EXPECT_EQ(r.File("notes.zip"), "plain text");
  EXPECT_FALSE(fs::exists(r.dir.Path() / "out"));
}

TEST(ZipCommands, DirsOptionKeepsStoredFolders) {
  TCommandRunner r;
  WriteArchive(r.dir.Str() + "/tree.zip", {{"top.txt", "top"},
                                           {"sub/", ""},
                                           {"sub/deep/x.txt", "x"},
                                           {"empty/", ""}});
  RunSteps(r, {{"PREPAREZIP tree.zip", "ok"}, {"UNZIP kept DIRS", "ok"}, {"UNZIP flat", "ok"}});
  EXPECT_EQ(r.File("kept/top.txt"), "top");
  EXPECT_EQ(r.File("kept/sub/deep/x.txt"), "x");
  EXPECT_TRUE(fs::is_directory(r.dir.Path() / "kept/empty"));
  EXPECT_EQ(r.File("flat/top.txt"), "top");
  EXPECT_EQ(r.File("flat/x.txt"), "x");
  EXPECT_FALSE(fs::exists(r.dir.Path() / "flat/sub"));
  // Without a target the archive goes into the current local folder.
  RunSteps(r, {{"UNZIP", "ok"}});
  EXPECT_EQ(r.File("x.txt"), "x");
}

TEST(ZipCommands, HostileEntryNamesAreSkipped) {
  TCommandRunner r;
  fs::create_directories(r.dir.Path() / "in");
  WriteArchive(r.dir.Str() + "/in/evil.zip", {{"../x", "up"},
                                              {"/abs", "absolute"},
                                              {"a\\b", "backslash"},
                                              {"sub/../../y", "climb"},
                                              {"./dot", "dot"},
                                              {"..", "dots"},
                                              {"ok.txt", "fine"}});
  for (const char* option : {"", " dirs"}) {
    SCOPED_TRACE(option);
    RunSteps(r, {{"PREPAREZIP " + r.dir.Str() + "/in/evil.zip", "ok"},
                 {"UNZIP " + r.dir.Str() + "/in/target" + option, "failed"}});
    EXPECT_EQ(r.File("in/target/ok.txt"), "fine");
    EXPECT_EQ(CountFiles(r.dir.Path() / "in"), 2u);  // the archive and ok.txt
    EXPECT_FALSE(fs::exists("/abs"));
    const std::string output = r.Output();
    for (const char* name : {"../x", "/abs", "a\\b", "sub/../../y", "./dot", ".."})
      EXPECT_NE(output.find(std::string("---> Error: During UNZIP: Entry \"") + name +
                            "\" skipped: its name is not a safe local path\n"),
                std::string::npos)
          << name << "\n"
          << output;
  }
}

TEST(ZipCommands, SafeEntryPath) {
  struct Case {
    const char* name;
    bool keepDirs;
    bool safe;
    bool directory;
    const char* path;
  } cases[] = {
      {"a.txt", false, true, false, "a.txt"},
      {"d/e/a.txt", false, true, false, "a.txt"},
      {"d/e/a.txt", true, true, false, "d/e/a.txt"},
      {"d/e/", true, true, true, "d/e"},
      {"..a/b..", true, true, false, "..a/b.."},
      {"", true, false, false, ""},
      {"/", true, false, false, ""},
      {"/etc/passwd", false, false, false, ""},
      {"../a", false, false, false, ""},
      {"a/..", true, false, false, ""},
      {"a//b", true, false, false, ""},
      {".", true, false, false, ""},
      {"a\\b", false, false, false, ""},
  };
  for (const Case& c : cases) {
    const auto entry = runner_commands::SafeEntryPath(c.name, c.keepDirs);
    EXPECT_EQ(entry.safe, c.safe) << c.name;
    if (!entry.safe) continue;
    EXPECT_EQ(entry.directory, c.directory) << c.name;
    EXPECT_EQ(entry.path, c.path) << c.name;
  }
}

// The expected file: each 16000-byte block combined with the keystream from its start.
std::string Rc4Blocks(const std::string& key, const std::string& plain) {
  const support::TRc4 cipher = support::TRc4::FromKeyBytes(key).Value();
  std::string out;
  for (size_t at = 0; at < plain.size(); at += support::kRc4BlockSize)
    out += cipher.Apply(std::string_view(plain).substr(at, support::kRc4BlockSize));
  return out;
}

TEST(EncryptionCommands, FileRoundTripKeepsTheFormat) {
  TCommandRunner r;
  const std::string plain = Binary(40000, 31);  // three blocks, the last one short
  r.dir.WriteFile("report.txt", plain);
  RunSteps(r, {{"ENCRYPTFILE report.txt", "failed"}, {"DECRYPTFILE report.txt.rc4", "failed"}});
  EXPECT_NE(r.Output().find("---> Error: No password for the encryption has been defined ! "
                            "( see command: \"ENCRYPTPASSWORD\" )\n"),
            std::string::npos);
  EXPECT_NE(r.Output().find("---> Error: No password for the Decryption has been defined ! "
                            "( see command: \"ENCRYPTPASSWORD\" )\n"),
            std::string::npos);

  // The key text ab-c is the key ab0c.
  RunSteps(r, {{"ENCRYPTPASSWORD \"ab-c\"", "ok"}, {"ENCRYPTFILE report.txt", "ok"}});
  EXPECT_EQ(r.runner.Vars().GetVar("SCRAMBLEPASSWORD"), "ab-c");
  EXPECT_TRUE(r.File("report.txt.rc4") == Rc4Blocks("ab0c", plain));
  fs::remove(r.dir.Path() / "report.txt");
  RunSteps(r, {{"DECRYPTFILE report.txt.rc4", "ok"}});
  EXPECT_TRUE(r.File("report.txt") == plain);

  // A missing source fails with a line naming it.
  RunSteps(r, {{"ENCRYPTFILE nothing.txt", "failed"}});
  EXPECT_NE(r.Output().find("---> Error: During ENCRYPTFILE: Cannot open " + r.dir.Str() +
                            "/nothing.txt: "),
            std::string::npos)
      << r.Output();
}

TEST(EncryptionCommands, WildcardsMapNamesByExtension) {
  TCommandRunner r;
  r.dir.WriteFile("w/a.txt", "aaa");
  r.dir.WriteFile("w/b.txt", "bbbb");
  r.dir.WriteFile("w/c.dat", "not matched");
  fs::create_directories(r.dir.Path() / "w/d.txt");  // folders are passed over
  RunSteps(r, {{"ENCRYPTPASSWORD key", "ok"}, {"ENCRYPTFILE " + r.dir.Str() + "/w/*.txt", "ok"}});
  EXPECT_EQ(r.File("w/a.rc4"), Rc4Blocks("key", "aaa"));
  EXPECT_EQ(r.File("w/b.rc4"), Rc4Blocks("key", "bbbb"));
  EXPECT_FALSE(fs::exists(r.dir.Path() / "w/c.rc4"));
  RunSteps(r, {{"DECRYPTFILE " + r.dir.Str() + "/w/*.rc4", "ok"}});
  EXPECT_EQ(r.File("w/a"), "aaa");
  EXPECT_EQ(r.File("w/b"), "bbbb");
}

TEST(EncryptionCommands, SameNameWildcardTransformsInPlace) {
  TCommandRunner r;
  const std::string plain = Binary(20000, 5);
  r.dir.WriteFile("x.rc4", plain);
  // *.rc4 gives x.rc4.rc4 as the target, and the mask maps x.rc4 onto x.rc4 itself.
  RunSteps(r, {{"ENCRYPTPASSWORD key", "ok"}, {"ENCRYPTFILE *.rc4", "ok"}});
  EXPECT_TRUE(r.File("x.rc4") == Rc4Blocks("key", plain));
  RunSteps(r, {{"ENCRYPTFILE *.rc4", "ok"}});
  EXPECT_TRUE(r.File("x.rc4") == plain);
  EXPECT_EQ(CountFiles(r.dir.Path()), 1u);
}

TEST(EncryptionCommands, CollidingOutputsFailAndAreLogged) {
  TCommandRunner r;
  r.dir.WriteFile("a.doc", "doc");
  r.dir.WriteFile("a.txt", "txt");
  r.dir.WriteFile("b", "b plain");
  r.dir.WriteFile("b.rc4", Rc4Blocks("key", "b encrypted"));
  RunSteps(r, {{"ENCRYPTPASSWORD key", "ok"}, {"ENCRYPTFILE a.*", "failed"}});
  // a.doc comes first and writes a.rc4; a.txt would replace it and fails.
  EXPECT_EQ(r.File("a.rc4"), Rc4Blocks("key", "doc"));
  EXPECT_EQ(r.File("a.txt"), "txt");
  // The mask b* maps b onto itself (decrypted in place) and b.rc4 onto b, another file of
  // the mask: b.rc4 fails and does not overwrite it.
  RunSteps(r, {{"DECRYPTFILE b*", "failed"}});
  EXPECT_EQ(r.File("b"), Rc4Blocks("key", "b plain"));
  EXPECT_EQ(r.File("b.rc4"), Rc4Blocks("key", "b encrypted"));

  const std::string log = r.File("corvane.Exceptions.log");
  EXPECT_TRUE(std::regex_search(
      log, std::regex("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d File: \"a\\.txt\" Exception "
                      "Message: Not written: .*/a\\.rc4 is another file of this command\r\n")))
      << log;
  EXPECT_NE(log.find("File: \"b.rc4\""), std::string::npos) << log;
  EXPECT_NE(r.Output().find("---> Error: During ENCRYPTFILE: Not written: "),
            std::string::npos);
}

TEST(EncryptionCommands, StringsRoundTripAndKeyRules) {
  TCommandRunner r;
  RunSteps(r, {{"ENCRYPTSTRING \"Hello, World\" secret", "ok"}});
  const std::string encrypted = r.runner.Vars().GetVar("StringResult");
  EXPECT_EQ(encrypted, Rc4Blocks("secret", "Hello, World"));
  // This key gives a result without quotes or blanks, so it passes through a statement.
  RunSteps(r, {{"DECRYPTSTRING \"" + encrypted + "\" secret", "ok"}});
  EXPECT_EQ(r.runner.Vars().GetVar("StringResult"), "Hello, World");
  // Key text rule, and texts beyond one block are combined block by block.
  const std::string longText(16005, 'q');
  RunSteps(r, {{"ENCRYPTSTRING " + longText + " a-b", "ok"}});
  EXPECT_EQ(r.runner.Vars().GetVar("StringResult"), Rc4Blocks("a0b", longText));

  RunSteps(r, {{"ENCRYPTSTRING text", "error: RC4: Invalid key length"},
               {"DECRYPTSTRING text " + std::string(257, 'k'), "error: RC4: Invalid key length"}});
  // A file key beyond 256 bytes fails the statement's file work with a line.
  RunSteps(r, {{"ENCRYPTPASSWORD " + std::string(300, 'k'), "ok"},
               {"ENCRYPTFILE any.txt", "failed"}});
  EXPECT_NE(r.Output().find("---> Error: During ENCRYPTFILE: RC4: Invalid key length\n"),
            std::string::npos);
}

}  // namespace

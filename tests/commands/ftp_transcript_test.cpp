// The FTP conversation in the run's transcript: the protocol lines in their classic form
// (12-character prefixes, a multi-line reply on one line) among the statements' own lines, in
// the order they happened, and the switches that hide them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "command_runner.h"
#include "test_support/fake_ftp.h"

using namespace testing_support;

namespace {

// Splits the transcript at each '\n' into lines without the newline; a last line with no newline
// is still kept, and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each probe here is a fixed '>' step, so the engine must send SYST, FEAT, REST 0 twice and PWD in
// exactly this order. The welcome is a two-line reply whose escaped CR LF the transcript shows
// joined into one line.
const char* const kLogin =
    "< 220-Welcome\\r\\n220 ready\n> USER anna\n< 331 pw\n> PASS *\n< 230 in\n> SYST\n"
    "< 215 UNIX Type: L8\n> FEAT\n< 500 FEAT not understood\n> REST 0\n< 350 ok\n> REST 0\n< 350 ok\n> PWD\n< 257 \"/home/anna\"\n";

// Connects through the CONNECT statement itself, so its STATUS lines and the login exchange are
// part of what the tests compare.
void Connect(TCommandRunner& r, int port) {
  RunSteps(r, {{"HOST=127.0.0.1", "ok"},
               {"PORT=" + std::to_string(port), "ok"},
               {"USER=anna", "ok"},
               {"PASSWORD=pw", "ok"},
               {"CONNECT", "ok"}});
}

}  // namespace

TEST(FtpTranscript, ShowsTheConversationInOrderWithTheStatementsLines) {
  TFakeFtp server(std::string(kLogin) + "> CWD /nowhere\n< 550 No such directory.\n> QUIT\n< 221 bye\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  Connect(r, server.Port());
  // DOCOMMAND sends the raw command, and the 550 reply makes the statement fail.
  EXPECT_EQ(r.Do("DOCOMMAND \"CWD /nowhere\""), "failed");
  EXPECT_EQ(r.Do("DISCONNECT"), "ok");
  const std::vector<std::string> want = {
      "STATUS:     Connected to 127.0.0.1, waiting for welcome message",
      "            220-Welcome220 ready",
      "SENT:       USER anna",
      "            331 pw",
      "SENT:       PASS ***************",
      "            230 in",
      "SENT:       SYST",
      "            215 UNIX Type: L8",
      "SENT:       FEAT",
      "            500 FEAT not understood",
      "SENT:       REST 0",
      "            350 ok",
      "STATUS:     This site can resume broken downloads/uploads",
      "SENT:       REST 0",
      "            350 ok",
      "SENT:       PWD",
      "            257 \"/home/anna\"",
      "STATUS:     Login successful",
      "SENT:       CWD /nowhere",
      "            550 No such directory.",
      "ERROR:      Access denied or file not found",
      "            |---> Error: Command failed: 550 No such directory.",
      "SENT:       QUIT",
      "            221 bye",
      "STATUS:     Disconnected",
  };
  std::vector<std::string> got;
  // Drops the runner's own lines, which carry a 12-space indent and '|', unless they hold "--->".
  // Only the DOCOMMAND error line stays among the protocol lines.
  for (const std::string& line : Lines(r.Output()))
    if (line.rfind("            |", 0) != 0 || line.find("--->") != std::string::npos) got.push_back(line);
  EXPECT_EQ(got, want) << r.Output();
  // WaitDone confirms the server got through its whole script, QUIT included.
  EXPECT_TRUE(server.WaitDone());
}

TEST(FtpTranscript, SkipSwitchesHideTheProtocolLines) {
  TFakeFtp server(std::string(kLogin) + "> NOOP\n< 200 ok\n> BOGUS\n< 500 what\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TCommandRunner r;
  Connect(r, server.Port());
  // Switched on after the connect, so only the lines of the statements below are hidden.
  r.runner.Transcript().SetSkipCommandLog();
  const size_t before = r.Output().size();
  EXPECT_EQ(r.Do("DOCOMMAND NOOP"), "ok");
  EXPECT_EQ(r.Do("DOCOMMAND BOGUS"), "failed");
  const std::string after = r.Output().substr(before);
  // Neither the sent commands nor the 200 reply appear. The statement's own error line still
  // quotes the 500 reply.
  EXPECT_EQ(after.find("SENT:"), std::string::npos) << after;
  EXPECT_EQ(after.find("200 ok\n"), std::string::npos) << after;
  EXPECT_NE(after.find("---> Error: Command failed: 500 what"), std::string::npos) << after;
}

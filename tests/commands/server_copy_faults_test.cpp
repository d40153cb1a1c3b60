// The copy from server to server and REMOTE-EXEC against the scripted fake server, for what
// no real server does on demand: a RETR refused again and again (tried a bounded number of
// times, STOR never sent), final replies that come late and in either order (both awaited,
// so the next command gets its own reply), and the exact commands REMOTE-EXEC sends (none for
// a command holding CR, LF or NUL; Success from a 2xx or a 5xx reply).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_runner.h"
#include "fake_ftp_fixture.h"

using testing_support::ConnectFake;
using testing_support::kFakeLogin;
using testing_support::TCommandRunner;
using testing_support::TFakeFtp;

namespace {

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

struct TCopyFault {
  const char* name;
  std::string source;  // after the login
  std::string target;  // after the login
  std::vector<testing_support::TStep> steps;
  std::vector<std::string> sourceCommands;  // from the first TYPE I on
  std::vector<std::string> targetCommands;
  std::vector<std::string> says{};
};

const std::vector<TCopyFault> kCopyFaults = {
    {.name = "a refused RETR is tried three times, then the file fails without a STOR",
     .source = Repeat("> PORT *\n< 200 ok\n> RETR a.bin\n< 550 a.bin: not now\n", 3) + "> NOOP\n< 200 fine\n",
     .target = Repeat("> PASV\npasv\n", 3),
     .steps = {{"SENDSERVERTOSERVER a.bin", "failed"}, {"DOCOMMAND NOOP", "ok"}},
     .sourceCommands = {"TYPE I", "PORT *", "RETR a.bin", "PORT *", "RETR a.bin", "PORT *", "RETR a.bin", "NOOP"},
     .targetCommands = {"TYPE I", "PASV", "PASV", "PASV"},
     .says = {"---> !! Error: a.bin: Sending server RETR: Access denied or file not found: 550 a.bin: not now"}},
    {.name = "a RETR refused once goes through on the next try",
     .source = "> PORT *\n< 200 ok\n> RETR a.bin\n< 425 busy\n> PORT *\n< 200 ok\n> RETR a.bin\n< 150 go\n< 226 sent\n",
     .target = "> PASV\npasv\n> PASV\npasv\n> STOR a.bin\n< 150 go\n< 226 stored\n",
     .steps = {{"SENDSERVERTOSERVER a.bin", "ok"}},
     .sourceCommands = {"TYPE I", "PORT *", "RETR a.bin", "PORT *", "RETR a.bin"},
     .targetCommands = {"TYPE I", "PASV", "PASV", "STOR a.bin"},
     .says = {"---> Queueing a.bin ... Gone!"}},
    {.name = "late final replies are awaited: the next command gets its own reply",
     .source = "> PORT *\n< 200 ok\n> RETR a.bin\n< 150 go\npause 1.5\n< 226 sent late\n> NOOP\n< 200 fine\n",
     .target = "> PASV\npasv\n> STOR a.bin\n< 150 go\npause 0.5\n< 226 stored\n",
     .steps = {{"SENDSERVERTOSERVER a.bin", "ok"}, {"DOCOMMAND NOOP", "ok"}},
     .sourceCommands = {"TYPE I", "PORT *", "RETR a.bin", "NOOP"},
     .targetCommands = {"TYPE I", "PASV", "STOR a.bin"}},
    {.name = "a refused STOR aborts the RETR; both replies of the abort are awaited",
     .source = "> PORT *\n< 200 ok\n> RETR a.bin\n< 150 go\n> *ABOR\n< 426 aborted\n< 226 abort done\n"
               "> NOOP\n< 200 fine\n",
     .target = "> PASV\npasv\n> STOR a.bin\n< 553 not allowed\n",
     .steps = {{"SENDSERVERTOSERVER a.bin", "failed"}, {"DOCOMMAND NOOP", "ok"}},
     .sourceCommands = {"TYPE I", "PORT *", "RETR a.bin", "ABOR", "NOOP"},
     .targetCommands = {"TYPE I", "PASV", "STOR a.bin"},
     .says = {"---> !! Error: a.bin: Receiving server STOR: Access denied or file not found: 553 not allowed"}},
};

// The commands from the first TYPE I on, PORT arguments left out.
std::vector<std::string> CopyCommands(const TFakeFtp& server) {
  std::vector<std::string> commands;
  bool copying = false;
  for (const std::string& command : server.Commands()) {
    copying = copying || command == "TYPE I";
    if (!copying) continue;
    // PORT's argument varies; ABOR follows the Telnet synch bytes.
    if (command.rfind("PORT ", 0) == 0) {
      commands.push_back("PORT *");
    } else if (command.ends_with("ABOR")) {
      commands.push_back("ABOR");
    } else {
      commands.push_back(command);
    }
  }
  return commands;
}

TEST(ServerCopyFaultsTest, BothServersStayInStep) {
  for (const TCopyFault& c : kCopyFaults) {
    SCOPED_TRACE(c.name);
    TFakeFtp source(kFakeLogin + c.source);
    TFakeFtp target(kFakeLogin + c.target);
    ASSERT_TRUE(source.Started()) << source.Error();
    ASSERT_TRUE(target.Started()) << target.Error();
    {
      TCommandRunner r;
      ASSERT_TRUE(ConnectFake(r, source, 10).Ok);
      for (const std::string& line : {std::string("RECVHOST 127.0.0.1"), std::string("RECVUSER anna"),
                                      std::string("RECVPASSWORD secret"),
                                      "RECVPORT " + std::to_string(target.Port())}) {
        ASSERT_EQ(r.Do(line), "ok");
      }
      testing_support::RunSteps(r, c.steps);
      const std::string output = r.Output();
      for (const std::string& text : c.says) EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
    }
    ASSERT_TRUE(source.WaitDone());
    ASSERT_TRUE(target.WaitDone());
    EXPECT_EQ(CopyCommands(source), c.sourceCommands) << source.Log();
    EXPECT_EQ(CopyCommands(target), c.targetCommands) << target.Log();
    EXPECT_TRUE(source.Problems().empty()) << source.Log();
    EXPECT_TRUE(target.Problems().empty()) << target.Log();
  }
}

TEST(RemoteExecTest, SendsSiteRexecAndTakesSuccessFromTheReply) {
  TFakeFtp server(kFakeLogin + "> SITE REXEC ls -l\n< 200 done\n> SITE REXEC rm x\n< 550 not allowed\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  {
    TCommandRunner r;
    ASSERT_TRUE(ConnectFake(r, server, 10).Ok);
    const std::vector<testing_support::TStep> steps = {
        {"REMOTE-EXEC \"ls -l\"", "ok"},
        // A line break or NUL would put a second command on the control connection.
        {"REMOTE-EXEC \"ls\rDELE x\"", "failed"},
        {"REMOTE-EXEC \"ls\nDELE x\"", "failed"},
        {std::string("REMOTE-EXEC ls\0DELE", 20), "failed"},
        {"REMOTE-EXEC \"rm x\"", "failed"},
    };
    testing_support::RunSteps(r, steps);
    const std::string output = r.Output();
    EXPECT_NE(output.find("---> Error during remote-EXEC: Command failed: 550 not allowed"), std::string::npos)
        << output;
  }
  ASSERT_TRUE(server.WaitDone());
  std::vector<std::string> sent;
  for (const std::string& command : server.Commands())
    if (command.rfind("SITE", 0) == 0 || command.rfind("DELE", 0) == 0) sent.push_back(command);
  EXPECT_EQ(sent, (std::vector<std::string>{"SITE REXEC ls -l", "SITE REXEC rm x"}));
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}

TEST(RemoteExecTest, WithoutConnectionNothingIsSent) {
  TCommandRunner r;
  EXPECT_EQ(r.Do("REMOTE-EXEC ls"), "failed");
  EXPECT_NE(r.Output().find("---> Error: Not connected to a server!"), std::string::npos);
}

}  // namespace

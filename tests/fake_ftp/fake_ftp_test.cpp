// The scripted fake FTP server (fake_ftp.py) through its C++ helper, driven by a raw client:
// each fault mode it offers, the data connections in every mode, and what it records.
#include "test_support/fake_ftp.h"

#include <gtest/gtest.h>

#include <chrono>

#include "test_support/raw_ftp_client.h"
#include "test_support/temp_dir.h"

using namespace testing_support;

namespace {

// Login prefix shared by the scripts below: a 220 greeting, then USER anna answered 331 and PASS
// secret answered 230. Login() must send exactly these names, or the server takes them as
// unexpected commands.
const std::string kLogin = "< 220 fake ready\n> USER anna\n< 331 Password\n> PASS secret\n< 230 In\n";

// Connects to the fake server's port and goes through the kLogin exchange, so the script must
// begin with kLogin.
bool Login(TRawFtpClient& client, const TFakeFtp& server) {
  return client.Connect(server.Port()) && client.Login("anna", "secret");
}

// Connected and past a 220 greeting.
bool Greeted(TRawFtpClient& client, const TFakeFtp& server) {
  // Reads only the first reply, so it suits scripts that open with a 220 line and no login.
  return client.Connect(server.Port()) && ReplyCode(client.ReadReply()) == 220;
}

using TLines = std::vector<std::string>;

// The server sends whatever code the script gives, even 999, and Commands() keeps every line the
// client sent, login included.
TEST(FakeFtp, RecordsCommandsAndAnswersAnyCode) {
  // After the script's last step the server still answers QUIT with 221, which is why QUIT needs
  // no step of its own.
  TFakeFtp server(kLogin + "> SITE ANYTHING 1\n< 299 Any code at all\n> NOOP\n< 999 Odd\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(Login(client, server));
  EXPECT_EQ(client.Command("SITE ANYTHING 1"), "299 Any code at all\r\n");
  EXPECT_EQ(client.Command("NOOP"), "999 Odd\r\n");
  // After the last step QUIT is answered and ends the run.
  EXPECT_EQ(client.Command("QUIT"), "221 Goodbye\r\n");
  ASSERT_TRUE(server.WaitDone());
  // Commands() keeps the client's lines in order, without the CRLF, from the first USER to the
  // closing QUIT.
  EXPECT_EQ(server.Commands(), (TLines{"USER anna", "PASS secret", "SITE ANYTHING 1", "NOOP", "QUIT"}));
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}

// A "<<" step sends its text with no line end appended, and a "<" step appends CRLF. So "33", "1
// sp" and "lit" join into "331 split\r\n", the one reply the client reads.
TEST(FakeFtp, SendsMultiLineAndSplitReplies) {
  // The C++ "\\r\\n" puts a backslash escape into the script, which the server turns into CR LF,
  // so one segment carries two full reply lines.
  TFakeFtp server(
      "< 220-first\n< 220-second\n< 220 last\n"
      "> USER *\n<< 33\npause 0.2\n<< 1 sp\npause 0.2\n< lit\n"
      "> PASS *\n<< 230-one segment\\r\\n230 done\\r\\n\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(client.Connect(server.Port()));
  EXPECT_EQ(client.ReadReply(), "220-first\r\n220-second\r\n220 last\r\n");
  EXPECT_EQ(client.Command("USER x"), "331 split\r\n");
  EXPECT_EQ(client.Command("PASS y"), "230-one segment\r\n230 done\r\n");
  // Closing the control connection ends the run, and WaitDone() returns once the server has
  // finished.
  client.Control().Close();
  ASSERT_TRUE(server.WaitDone());
  // Each part went out in its own send, with pauses between them.
  EXPECT_NE(server.Log().find("S 33\nS 1 sp\nS lit\n"), std::string::npos) << server.Log();
}

// A "pause" step holds the next step back, so the reply arrives at least 0.5 seconds after the
// command was sent.
TEST(FakeFtp, DelaysAReply) {
  TFakeFtp server("< 220 hi\n> NOOP\npause 0.5\n< 200 late\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(Greeted(client, server));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.Command("NOOP"), "200 late\r\n");
  // The clock starts before the command goes out, so the measured span covers the whole pause.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

// After "hang" the server sends nothing more, yet it still records each command that arrives until
// the client closes.
TEST(FakeFtp, HangsButKeepsRecording) {
  TFakeFtp server("< 220 hi\nhang\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(Greeted(client, server));
  // No reply comes, so Command returns an empty string.
  EXPECT_EQ(client.Command("USER a", 1), "");
  ASSERT_TRUE(client.Control().Send("NOOP\r\n"));
  client.Control().Close();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Commands(), (TLines{"USER a", "NOOP"}));
}

// One way to end the control connection in the middle of a reply.
struct TCutCase {
  const char* name;
  // The script step placed after the partial "150 Open" segment.
  const char* step;
  // True when the case ends with a reset, after which unread bytes may be lost.
  bool reset;
};
// Lets gtest print a case by its name rather than by its raw bytes.
void PrintTo(const TCutCase& c, std::ostream* os) { *os << c.name; }


class FakeFtpCutControl : public testing::TestWithParam<TCutCase> {};

// "150 Open" goes out without a line end and then the connection ends, so Command finds no
// complete reply and returns "".
TEST_P(FakeFtpCutControl, EndsTheControlConnectionInsideAReply) {
  TFakeFtp server(std::string("< 220 hi\n> RETR x\n<< 150 Open\n") + GetParam().step + "\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(Greeted(client, server));
  EXPECT_EQ(client.Command("RETR x"), "");
  // A reset may drop the bytes that were not read yet; a close delivers them.
  if (!GetParam().reset) {
    // After a plain close the partial bytes are still readable and are kept as pending text.
    EXPECT_EQ(client.Pending(), "150 Open");
  }
  EXPECT_TRUE(client.Control().PeerClosed());
  ASSERT_TRUE(server.WaitDone());
}

// The name lambda gives the instances the names "close" and "reset".
INSTANTIATE_TEST_SUITE_P(Modes, FakeFtpCutControl,
                         testing::Values(TCutCase{"close", "close", false}, TCutCase{"reset", "reset", true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Opens the data connection the way the case's command asks: passive connects to the port
// the reply names (always on 127.0.0.1), active waits on our own listener.
struct TDataMode {
  // Name used for the test instance and in printed output.
  const char* name;
  // What the client sends to set up the data connection: PASV, EPSV, PORT or EPRT.
  const char* command;
  // Script steps that answer that command. The test repeats them before each of its three
  // transfers.
  const char* serverSteps;
};
void PrintTo(const TDataMode& c, std::ostream* os) { *os << c.name; }


// Keeps the state that Prepare() sets and Open() uses, so each transfer must call Prepare() before
// Open().
class FakeFtpData : public testing::TestWithParam<TDataMode> {
 protected:
  // Sends the mode command; for passive modes, remembers the port.
  void Prepare(TRawFtpClient& client) {
    // Active modes send a PORT or EPRT naming our own listener, and the script's "PORT *" or "EPRT
    // *" step answers 200.
    const std::string mode = GetParam().command;
    if (mode == "PORT") {
      ASSERT_EQ(ReplyCode(client.Command(listener_.PortCommand())), 200);
    } else if (mode == "EPRT") {
      ASSERT_EQ(ReplyCode(client.Command(listener_.EprtCommand())), 200);
    } else {
      // Passive modes take the port from the 227 or 229 reply. A value of 0 or less means no port
      // could be read.
      passivePort_ = PassivePort(client.Command(mode));
      ASSERT_GT(passivePort_, 0);
    }
  }
  // In active modes passivePort_ stays 0, so the server's data connection is accepted on our
  // listener. Otherwise we connect to the port from the last reply.
  TRawConnection Open() {
    return passivePort_ > 0 ? TRawConnection::Connect(passivePort_) : listener_.Accept();
  }

  // Listens for the server's connection in the PORT and EPRT modes, one per test instance.
  TRawListener listener_;
  // Set again by each passive Prepare(), so each transfer connects to the port from its own reply.
  int passivePort_ = 0;
};

// Each "data line" sends its text with CRLF, "data bytes N" sends the first N pattern bytes, and
// "data recv" keeps what the client uploads.
TEST_P(FakeFtpData, ServesListAndRetrAndTakesStor) {
  const std::string mode = GetParam().serverSteps;
  TFakeFtp server(kLogin + mode +
                  "> LIST\n< 150 Here\ndata line -rw-r--r-- 1 u g 3 Jan 01 2020 a.txt\n"
                  "data line drwxr-xr-x 2 u g 4096 Jan 01 2020 sub dir\ndata close\n< 226 Listed\n" +
                  mode + "> RETR big.bin\n< 150 Sending\ndata bytes 300000\ndata close\n< 226 Sent\n" +
                  mode + "> STOR up.bin\n< 150 Go ahead\ndata recv\n< 226 Stored\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(Login(client, server));

  // The mode steps run again before each transfer, so the data connection is set up afresh each
  // time.
  Prepare(client);
  ASSERT_EQ(ReplyCode(client.Command("LIST")), 150);
  EXPECT_EQ(Open().ReadToEnd(),
            "-rw-r--r-- 1 u g 3 Jan 01 2020 a.txt\r\ndrwxr-xr-x 2 u g 4096 Jan 01 2020 sub dir\r\n");
  EXPECT_EQ(ReplyCode(client.ReadReply()), 226);

  Prepare(client);
  ASSERT_EQ(ReplyCode(client.Command("RETR big.bin")), 150);
  // A 300000-byte body must come through whole, in every mode.
  EXPECT_EQ(Open().ReadToEnd(), TFakeFtp::PatternBytes(300000));
  EXPECT_EQ(ReplyCode(client.ReadReply()), 226);

  Prepare(client);
  ASSERT_EQ(ReplyCode(client.Command("STOR up.bin")), 150);
  // 70000 pattern bytes plus a short tail, so a cut or a reordering would show.
  const std::string upload = TFakeFtp::PatternBytes(70000) + "tail";
  {
    // The scope closes the connection once the bytes are sent, which ends the upload so the server
    // can answer 226.
    TRawConnection data = Open();
    ASSERT_TRUE(data.Send(upload));
  }
  EXPECT_EQ(ReplyCode(client.ReadReply()), 226);
  EXPECT_EQ(client.Command("QUIT"), "221 Goodbye\r\n");
  ASSERT_TRUE(server.WaitDone());
  // Upload(1) returns the bytes the server took in for the STOR.
  EXPECT_EQ(server.Upload(1), upload);
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}

INSTANTIATE_TEST_SUITE_P(Modes, FakeFtpData,
                         testing::Values(TDataMode{"pasv", "PASV", "> PASV\npasv\n"},
                                         TDataMode{"epsv", "EPSV", "> EPSV\nepsv\n"},
                                         TDataMode{"port", "PORT", "> PORT *\n< 200 PORT ok\n"},
                                         TDataMode{"eprt", "EPRT", "> EPRT *\n< 200 EPRT ok\n"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Two downloads of 1000 bytes. The first ends with a close, so every byte arrives; the second ends
// with a reset.
TEST(FakeFtp, CutsADownloadAtAByte) {
  TFakeFtp server(kLogin + "> PASV\npasv\n> RETR f\n< 150 Go\ndata bytes 1000\ndata close\n< 426 Cut\n" +
                  "> PASV\npasv\n> RETR f\n< 150 Go\ndata bytes 1000\ndata reset\n< 426 Reset\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(Login(client, server));
  // The data connection opens before RETR, right after the PASV reply names the port.
  TRawConnection data = TRawConnection::Connect(PassivePort(client.Command("PASV")));
  ASSERT_EQ(ReplyCode(client.Command("RETR f")), 150);
  EXPECT_EQ(data.ReadToEnd(), TFakeFtp::PatternBytes(1000));
  EXPECT_EQ(ReplyCode(client.ReadReply()), 426);

  // Assigning a new connection replaces the first one before the second PASV is used.
  data = TRawConnection::Connect(PassivePort(client.Command("PASV")));
  ASSERT_EQ(ReplyCode(client.Command("RETR f")), 150);
  EXPECT_LE(data.ReadToEnd().size(), 1000u);  // a reset may drop what was not read yet
  EXPECT_EQ(ReplyCode(client.ReadReply()), 426);
}

// "data recv 500" keeps only the first 500 bytes and then closes, although the client sends 2000.
TEST(FakeFtp, CutsAnUploadAtAByte) {
  TFakeFtp server(kLogin + "> EPSV\nepsv\n> STOR f\n< 150 Go\ndata recv 500\n< 451 Cut\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(Login(client, server));
  TRawConnection data = TRawConnection::Connect(PassivePort(client.Command("EPSV")));
  ASSERT_EQ(ReplyCode(client.Command("STOR f")), 150);
  data.Send(TFakeFtp::PatternBytes(2000));  // may fail once the server closed
  EXPECT_TRUE(data.PeerClosed());
  EXPECT_EQ(ReplyCode(client.ReadReply()), 451);
  client.Control().Close();
  ASSERT_TRUE(server.WaitDone());
  // Exactly the first 500 pattern bytes reach the server, none beyond the cut.
  EXPECT_EQ(server.Upload(1), TFakeFtp::PatternBytes(500));
}

// A pasv step whose reply names an odd address or no address.
struct TPasvReplyCase {
  const char* name;
  // The script step that builds the reply.
  const char* step;
  // The expected start of that reply, checked up to the port fields.
  const char* replyStart;
};
void PrintTo(const TPasvReplyCase& c, std::ostream* os) { *os << c.name; }


class FakeFtpBadPasv : public testing::TestWithParam<TPasvReplyCase> {};

// Whatever the reply names, the listener is on 127.0.0.1 at the port it names.
TEST_P(FakeFtpBadPasv, NamesTheAddressButListensOnLoopback) {
  // The RETR sends "abc" on whatever connection the reply's port leads to.
  TFakeFtp server(kLogin + "> PASV\n" + GetParam().step + "\n> RETR f\n< 150 Go\ndata send abc\ndata close\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(Login(client, server));
  const std::string reply = client.Command("PASV");
  EXPECT_EQ(reply.rfind(GetParam().replyStart, 0), 0u) << reply;
  // The comma before the last comma starts the high port byte.
  const size_t comma = reply.rfind(',', reply.rfind(',') - 1);
  // The port is p1*256+p2; for example "...,200,10)" gives 200*256+10 = 51210. stoi stops at the
  // ")" after p2.
  const int port = std::stoi(reply.substr(comma + 1)) * 256 + std::stoi(reply.substr(reply.rfind(',') + 1));
  TRawConnection data = TRawConnection::Connect(port);
  ASSERT_TRUE(data.IsOpen());
  ASSERT_EQ(ReplyCode(client.Command("RETR f")), 150);
  EXPECT_EQ(data.ReadToEnd(), "abc");
}

// "pasvraw" sends its text as it stands, with {p1} and {p2} replaced by the port bytes, while
// "x,y" stays literal.
INSTANTIATE_TEST_SUITE_P(
    Replies, FakeFtpBadPasv,
    testing::Values(TPasvReplyCase{"other_loopback", "pasv 127.0.0.2", "227 Entering Passive Mode (127,0,0,2,"},
                    TPasvReplyCase{"not_an_address", "pasv 300.1.2.3", "227 Entering Passive Mode (300,1,2,3,"},
                    TPasvReplyCase{"raw", "pasvraw 227 Here =x,y,{p1},{p2}", "227 Here =x,y,"}),
    [](const auto& p) { return std::string(p.param.name); });

// A command that does not match the expected step gets a 500 naming that step, then the server
// closes the connection.
TEST(FakeFtp, AnUnexpectedCommandEndsTheSessionAsAProblem) {
  TFakeFtp server("< 220 hi\n> USER anna\n< 331 pw\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(Greeted(client, server));
  EXPECT_EQ(client.Command("USER bob"), "500 Fake server expected USER anna\r\n");
  EXPECT_TRUE(client.Control().PeerClosed());
  ASSERT_TRUE(server.WaitDone());
  // The problem text names both the command received and the command expected.
  EXPECT_EQ(server.Problems(), (TLines{"unexpected command: USER bob (waiting for: USER anna)"}));
}

// With the script used up, a command gets "500 Script ended" and is recorded as a problem.
TEST(FakeFtp, CommandsBeyondTheScriptAreProblems) {
  TFakeFtp server("< 220 hi\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(Greeted(client, server));
  EXPECT_EQ(client.Command("PWD"), "500 Script ended\r\n");
  client.Control().Close();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Problems(), (TLines{"command beyond the script: PWD"}));
}

// Allow rules answer matching commands at any point without using up a script step: the second
// NOOP comes after the last step and is still answered.
TEST(FakeFtp, AllowRulesAnswerCommandsInBetween) {
  TFakeFtp server("allow NOOP => 200 Fine\nallow TYPE ? => 200 Type set\n< 220 hi\n> PWD\n< 257 \"/\"\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(Greeted(client, server));
  EXPECT_EQ(client.Command("NOOP"), "200 Fine\r\n");
  EXPECT_EQ(client.Command("TYPE I"), "200 Type set\r\n");
  EXPECT_EQ(client.Command("PWD"), "257 \"/\"\r\n");
  EXPECT_EQ(client.Command("NOOP"), "200 Fine\r\n");
  client.Control().Close();
  ASSERT_TRUE(server.WaitDone());
  // Commands answered by allow rules are recorded like scripted ones.
  EXPECT_EQ(server.Commands(), (TLines{"NOOP", "TYPE I", "PWD", "NOOP"}));
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}

// After the first session quits, "accept" takes a new connection and the script goes on there.
TEST(FakeFtp, AcceptsAReconnect) {
  TFakeFtp server("< 220 one\n> QUIT\n< 221 Bye\naccept\n< 220 two\n> NOOP\n< 200 ok\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient first, second;
  ASSERT_TRUE(first.Connect(server.Port()));
  EXPECT_EQ(first.ReadReply(), "220 one\r\n");
  EXPECT_EQ(first.Command("QUIT"), "221 Bye\r\n");
  EXPECT_TRUE(first.Control().PeerClosed());
  ASSERT_TRUE(second.Connect(server.Port()));
  EXPECT_EQ(second.ReadReply(), "220 two\r\n");
  EXPECT_EQ(second.Command("NOOP"), "200 ok\r\n");
  second.Control().Close();
  ASSERT_TRUE(server.WaitDone());
  // Commands() spans both sessions.
  EXPECT_EQ(server.Commands(), (TLines{"QUIT", "NOOP"}));
}

// The command ends with a bare LF and holds a 0xff byte and a backslash.
TEST(FakeFtp, RecordsRawBytesAndBareLineFeeds) {
  TFakeFtp server("< 220 hi\n> USER *\n< 331 pw\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(Greeted(client, server));
  ASSERT_TRUE(client.Control().Send("USER a\xff\\b\n"));
  EXPECT_EQ(ReplyCode(client.ReadReply()), 331);
  client.Control().Close();
  ASSERT_TRUE(server.WaitDone());
  // Commands() keeps the raw bytes unchanged.
  EXPECT_EQ(server.Commands(), (TLines{"USER a\xff\\b"}));
  // The log escapes them: 0xff as \xff and the backslash as a doubled backslash.
  EXPECT_NE(server.Log().find("C USER a\\xff\\\\b\n"), std::string::npos) << server.Log();
  EXPECT_EQ(server.Problems(), (TLines{"command ended by a bare LF"}));
}

TEST(FakeFtp, RefusesANonLoopbackActiveAddress) {
  TFakeFtp server("< 220 hi\n> PORT *\n< 200 ok\n> RETR f\n< 150 Go\ndata bytes 10\n< 425 No data\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(Greeted(client, server));
  EXPECT_EQ(ReplyCode(client.Command("PORT 10,1,2,3,4,1")), 200);
  EXPECT_EQ(ReplyCode(client.Command("RETR f")), 150);
  // The script still goes on to its 425 after the refused data step.
  EXPECT_EQ(ReplyCode(client.ReadReply()), 425);
  client.Control().Close();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Problems(), (TLines{"refused a non-loopback active address: 10.1.2.3",
                                       "data step without PASV, EPSV, PORT or EPRT"}));
}

// "timeout 0.3" limits the wait for a command, and a client that sends nothing is disconnected.
TEST(FakeFtp, GivesUpOnASilentClient) {
  TFakeFtp server("timeout 0.3\n< 220 hi\n> USER *\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(Greeted(client, server));
  EXPECT_TRUE(client.Control().PeerClosed());
  ASSERT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Problems(), (TLines{"timed out waiting for: USER *"}));
}

TEST(FakeFtp, RunsAScriptFileWithDataFilesBesideIt) {
  TTempDir dir;
  dir.WriteFile("listing.txt", "line one\r\nline two\r\n");
  const std::string script = dir.WriteFile("list.ftp", kLogin + "> EPSV\nepsv\n> NLST\n< 150 Go\ndata file listing.txt\ndata close\n< 226 Done\n");
  // TScriptFile reads the script from a file, and "data file" names a file in that file's folder.
  TFakeFtp server(TFakeFtp::TScriptFile{script});
  ASSERT_TRUE(server.Started()) << server.Error();
  TRawFtpClient client;
  ASSERT_TRUE(Login(client, server));
  TRawConnection data = TRawConnection::Connect(PassivePort(client.Command("EPSV")));
  ASSERT_EQ(ReplyCode(client.Command("NLST")), 150);
  EXPECT_EQ(data.ReadToEnd(), "line one\r\nline two\r\n");
  EXPECT_EQ(ReplyCode(client.ReadReply()), 226);
}

// A script the server must refuse before starting, with the message it should give.
struct TBadScript {
  const char* name;
  const char* script;
  const char* message;
};
void PrintTo(const TBadScript& c, std::ostream* os) { *os << c.name; }


class FakeFtpBadScript : public testing::TestWithParam<TBadScript> {};

TEST_P(FakeFtpBadScript, IsRefusedWithItsLine) {
  TFakeFtp server(std::string("< 220 hi\n") + GetParam().script + "\n");
  // A refused script never starts, and Error() says why.
  EXPECT_FALSE(server.Started());
  EXPECT_NE(server.Error().find(std::string("line 2: ") + GetParam().message), std::string::npos)
      << server.Error();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FakeFtpBadScript,
    testing::Values(TBadScript{"unknown_step", "bogus", "unknown step"},
                    TBadScript{"bad_escape", "< x\\q", "bad escape"},
                    TBadScript{"bad_hex", "< x\\xZZ", "bad \\x escape"},
                    TBadScript{"routable_pasv", "pasv 10.0.0.1", "pasv address must stay in 127.0.0.0/8"},
                    TBadScript{"data_bytes_count", "data bytes many", "unknown data step"},
                    TBadScript{"allow_without_reply", "allow NOOP", "allow PATTERN => TEXT"},
                    TBadScript{"pause_without_seconds", "pause soon", "pause needs seconds"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace

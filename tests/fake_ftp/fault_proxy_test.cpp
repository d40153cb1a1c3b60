// The fault-injecting proxy (fault_proxy.py) through its C++ helper, in front of the scripted
// fake server and driven by a raw client: it relays a session whole, rewrites 227 replies to
// its own data listener, cuts the first matching download or upload at the chosen byte in
// each way it offers, and lets later transfers and sessions pass.
#include "test_support/fault_proxy.h"

#include <gtest/gtest.h>

#include "test_support/fake_ftp.h"
#include "test_support/raw_ftp_client.h"

using namespace testing_support;

namespace {

using TLines = std::vector<std::string>;
const std::string kLogin = "< 220 fake ready\n> USER anna\n< 331 Password\n> PASS secret\n< 230 In\n";
const std::string kPattern = TFakeFtp::PatternBytes(100000);

// PASV through the proxy: the port it names, which must not be the server's own.
int PassiveThrough(TRawFtpClient& client) { return PassivePort(client.Command("PASV")); }

TEST(FaultProxy, CutsTheFirstMatchingDownloadAndRepliesWith426) {
  TFakeFtp server(kLogin +
                  "> TYPE I\n< 200 binary\n"
                  "> PASV\npasv\n> LIST\n< 150 list\ndata line one\ndata close\n< 226 listed\n"
                  "> PASV\npasv\n> RETR a\n< 150 go\ndata bytes 100000\ndata close\n< 226 sent\n"
                  "> PASV\npasv\n> RETR a\n< 150 go\ndata bytes 100000\ndata close\n< 226 sent\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TFaultProxy proxy(server.Port(), {.command = "RETR *", .after = 70001});
  ASSERT_TRUE(proxy.Started()) << proxy.Error();
  TRawFtpClient client;
  ASSERT_TRUE(client.Connect(proxy.Port()));
  ASSERT_TRUE(client.Login("anna", "secret"));
  // Active mode would bypass the proxy: refused there, never sent on.
  EXPECT_EQ(ReplyCode(client.Command("PORT 127,0,0,1,200,10")), 502);
  EXPECT_EQ(client.Command("TYPE I"), "200 binary\r\n");

  // A listing does not match the fault's command: it passes whole.
  TRawConnection data = TRawConnection::Connect(PassiveThrough(client));
  ASSERT_TRUE(client.Control().Send("LIST\r\n"));
  EXPECT_EQ(client.ReadReply(), "150 list\r\n");
  EXPECT_EQ(data.ReadToEnd(), "one\r\n");
  EXPECT_EQ(client.ReadReply(), "226 listed\r\n");

  const int port = PassiveThrough(client);
  EXPECT_GT(port, 0);
  data = TRawConnection::Connect(port);
  ASSERT_TRUE(client.Control().Send("RETR a\r\n"));
  EXPECT_EQ(client.ReadReply(), "150 go\r\n");
  // Exactly the bytes before the cut, then an ordinary end: only the reply tells the cut.
  EXPECT_TRUE(data.ReadToEnd() == kPattern.substr(0, 70001));
  EXPECT_EQ(client.ReadReply(), "426 Connection closed; transfer aborted.\r\n");
  EXPECT_TRUE(proxy.Cut()) << proxy.Log();

  // Cut once: the next download passes whole.
  data = TRawConnection::Connect(PassiveThrough(client));
  ASSERT_TRUE(client.Control().Send("RETR a\r\n"));
  EXPECT_EQ(client.ReadReply(), "150 go\r\n");
  EXPECT_TRUE(data.ReadToEnd() == kPattern);
  EXPECT_EQ(client.ReadReply(), "226 sent\r\n");
  EXPECT_EQ(client.Command("QUIT"), "221 Goodbye\r\n");
  ASSERT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Commands(), (TLines{"USER anna", "PASS secret", "TYPE I", "PASV", "LIST", "PASV",
                                       "RETR a", "PASV", "RETR a", "QUIT"}));
}

TEST(FaultProxy, DropsTheSessionInAnUploadAndServesTheNextOne) {
  TFakeFtp server(kLogin +
                  "> PASV\npasv\n> STOR b\n< 150 send\ndata recv\n< 226 stored\n"
                  "accept\n< 220 again\n> NOOP\n< 200 fine\n");
  ASSERT_TRUE(server.Started()) << server.Error();
  TFaultProxy proxy(server.Port(), {.command = "APPE *|STOR *",
                                    .after = 65536,
                                    .data = TProxyFault::TData::Reset,
                                    .control = TProxyFault::TControl::Drop});
  ASSERT_TRUE(proxy.Started()) << proxy.Error();
  TRawFtpClient client;
  ASSERT_TRUE(client.Connect(proxy.Port()));
  ASSERT_TRUE(client.Login("anna", "secret"));
  TRawConnection data = TRawConnection::Connect(PassiveThrough(client));
  ASSERT_TRUE(client.Control().Send("STOR b\r\n"));
  EXPECT_EQ(client.ReadReply(), "150 send\r\n");
  data.Send(kPattern);  // may fail part way: the proxy resets the connection
  EXPECT_TRUE(data.PeerClosed());
  // The network went: the control connection ends without a reply to the transfer.
  EXPECT_EQ(client.ReadReply(), "");
  EXPECT_TRUE(client.Control().PeerClosed());
  EXPECT_TRUE(proxy.Cut()) << proxy.Log();

  TRawFtpClient again;
  ASSERT_TRUE(again.Connect(proxy.Port()));
  EXPECT_EQ(again.ReadReply(), "220 again\r\n");
  EXPECT_EQ(again.Command("NOOP"), "200 fine\r\n");
  again.Control().Close();
  ASSERT_TRUE(server.WaitDone());
  // The server kept exactly the bytes before the cut.
  EXPECT_TRUE(server.Upload(1) == kPattern.substr(0, 65536));
}

}  // namespace

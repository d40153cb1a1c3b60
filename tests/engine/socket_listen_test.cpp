// TMSocket: listening, connection offers and accepting them into another socket.
#include <fcntl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/socket.h"
#include "socket_test_util.h"
#include "test_support/tcp_peer.h"

using namespace engine;
using namespace socket_tests;
using testing_support::ConnectLoopback;

namespace {

// Binds to loopback port 0 so the system picks a free port, then listens; fatal assertions here
// end only this helper, not the calling test.
void ListenOnLoopback(TMSocket& listener) {
  AimAtLoopback(listener, 0);
  Agree(listener, listener.Listen());
  ASSERT_EQ(listener.LastError, 0);
  ASSERT_TRUE(listener.Listening());
}

}  // namespace

// Traces one connection end to end: the listener's accept notice accepts into a second socket,
// data is read through that socket's handler, a reply goes back, and the client's close becomes a
// single disconnect that drops the accepted handle while the listener keeps listening.
TEST(SocketListen, AcceptsAConnectionAndTalksOverIt) {
  support::TEventLoop loop;
  TMSocket listener(loop);
  TMSocket data(loop);
  ListenOnLoopback(listener);
  const std::uint16_t port = listener.GetLocalPort();
  ASSERT_NE(port, 0);
  EXPECT_EQ(listener.GetLocalAddress(), "127.0.0.1");

  TSocketLog log;
  log.Attach(data);
  std::string got;
  // Set after Attach, so this replaces the log's data recorder; the log still records the accepted
  // socket's other events, such as ready and disconnected.
  data.OnDataAvailable = [&] {
    char buffer[64];
    const int n = Bytes(data, data.Receive(buffer, sizeof buffer));
    got.append(buffer, static_cast<size_t>(n));
  };
  int offers = 0;
  // Counts notices so that one connection reported twice would fail the check below.
  listener.OnAccept = [&] {
    ++offers;
    Agree(data, data.Accept(listener));
  };
  auto client = ConnectLoopback(port);
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(client->SendAll("hello"));
  ASSERT_TRUE(PumpUntil(loop, [&] { return got == "hello"; }));
  // A few more rounds, so that a late duplicate offer or ready notice would still be counted.
  PumpReady(loop);
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(data.LastError, 0);
  EXPECT_TRUE(data.Connected());
  EXPECT_EQ(data.GetRemoteAddress(), "127.0.0.1");  // the peer's, for the caller to check
  // The accepted handle must be close-on-exec and non-blocking.
  EXPECT_NE(fcntl(data.Handle(), F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_NE(fcntl(data.Handle(), F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(log.Count("ready"), 1);  // room to send, once, as after a connect

  ASSERT_EQ(Bytes(data, data.Send("world", 5)), 5);
  EXPECT_EQ(client->ReceiveExactly(5), "world");
  client->Close();
  ASSERT_TRUE(PumpUntil(loop, [&] { return log.Count("disconnected") == 1; }));
  EXPECT_EQ(data.Handle(), -1);
  EXPECT_TRUE(listener.Listening());  // the listener goes on listening
}

// An offer is told once; accepting re-enables the notice for the next waiting connection.
TEST(SocketListen, OffersAreToldOnceUntilAccepted) {
  support::TEventLoop loop;
  TMSocket listener(loop);
  ListenOnLoopback(listener);
  TSocketLog log;
  log.Attach(listener);
  auto first = ConnectLoopback(listener.GetLocalPort());
  auto second = ConnectLoopback(listener.GetLocalPort());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Two connections are waiting, yet only one notice comes until an accept is made.
  ASSERT_TRUE(PumpUntil(loop, [&] { return log.Count("accept") == 1; }));
  PumpReady(loop);
  EXPECT_EQ(log.Count("accept"), 1);

  TMSocket one(loop);
  Agree(one, one.Accept(listener));
  EXPECT_EQ(one.LastError, 0);
  ASSERT_TRUE(PumpUntil(loop, [&] { return log.Count("accept") == 2; }));
  TMSocket two(loop);
  Agree(two, two.Accept(listener));
  EXPECT_EQ(two.LastError, 0);
  // Nothing more is waiting: a third accept would block, and says so.
  TMSocket three(loop);
  Agree(three, three.Accept(listener));
  // 10035 is the would-block number from the errno table; the failed accept leaves the target
  // socket without a handle and unconnected.
  EXPECT_EQ(three.LastError, 10035);
  EXPECT_EQ(three.Handle(), -1);
  EXPECT_FALSE(three.Connected());
}

// Binding a second socket to a port already being listened on gives the address-in-use number, and
// listening on, or accepting from, a socket that was never created gives the bad-descriptor
// number.
TEST(SocketListen, FailuresAreReportedByNumber) {
  support::TEventLoop loop;
  TMSocket taken(loop);
  ListenOnLoopback(taken);

  TMSocket second(loop);
  AimAtLoopback(second, taken.GetLocalPort());
  Agree(second, second.Listen());
  EXPECT_EQ(second.LastError, 10048);
  EXPECT_FALSE(second.Listening());

  TMSocket noHandle(loop);
  Agree(noHandle, noHandle.Listen());
  EXPECT_EQ(noHandle.LastError, 10038);
  TMSocket data(loop);
  Agree(data, data.Accept(noHandle));
  EXPECT_EQ(data.LastError, 10038);
}

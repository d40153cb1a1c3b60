// TMSocket: connecting, its outcomes and time-out, Close, and messages posted to a socket.
#include <fcntl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/socket.h"
#include "socket_test_util.h"
#include "test_support/tcp_peer.h"

using namespace engine;
using namespace socket_tests;
using testing_support::TRefusingPort;
using testing_support::TStalledListener;
using testing_support::TTcpPeer;

namespace {

// Counts the process's open descriptors through /proc/self/fd. The iterator's own open directory
// is counted each time, so only differences between two counts matter.
size_t OpenDescriptors() {
  const std::filesystem::directory_iterator entries("/proc/self/fd");
  return static_cast<size_t>(std::distance(begin(entries), end(entries)));
}

}  // namespace

TEST(SocketConnect, ConnectsThenReportsReadyToSendOnceAndEchoes) {
  // Both settings run the same connection, and only LastError right after Connect differs between
  // them.
  for (const bool wouldBlockIsError : {false, true}) {
    SCOPED_TRACE(wouldBlockIsError ? "would-block is an error" : "would-block is no error");
    TTcpPeer peer;
    support::TEventLoop loop;
    TMSocket socket(loop);
    TSocketLog log;
    log.Attach(socket);
    AimAtLoopback(socket, peer.Port());
    socket.WouldBlockIsError = wouldBlockIsError;
    Agree(socket, socket.Connect());
    // "In progress" is WinSock's would-block.
    EXPECT_EQ(socket.LastError, wouldBlockIsError ? 10035 : 0);
    // The "ready" event arrives only through the loop, so the test pumps until it has been seen
    // once.
    ASSERT_TRUE(PumpUntil(loop, [&] { return log.Count("ready") == 1; }));
    PumpReady(loop);  // a level-triggered write watch would keep firing here
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"connected 0", "ready 0"}));
    EXPECT_TRUE(socket.Connected());
    EXPECT_EQ(socket.GetLocalAddress(), "127.0.0.1");
    EXPECT_NE(socket.GetLocalPort(), 0);
    EXPECT_EQ(socket.GetRemoteAddress(), "127.0.0.1");
    Agree(socket, socket.Connect());  // already connected: refused, and the connection carries on
    EXPECT_EQ(socket.LastError, 10056);

    ASSERT_EQ(Bytes(socket, socket.Send("ping", 4)), 4);
    std::string echoed;
    // The handler is set after Send and still gets the echo, since data is only delivered while
    // the loop is pumped.
    socket.OnDataAvailable = [&] {
      char buffer[16];
      const int n = Bytes(socket, socket.Receive(buffer, sizeof buffer));
      echoed.append(buffer, static_cast<size_t>(n));
    };
    // With a 16-byte buffer the echo may come in several reads, so pumping goes on until all 4
    // bytes are in.
    ASSERT_TRUE(PumpUntil(loop, [&] { return echoed.size() >= 4; }));
    EXPECT_EQ(echoed, "ping");

    socket.Close();
    EXPECT_EQ(socket.Handle(), -1);
    EXPECT_FALSE(socket.Connected());
    socket.Close();  // no handle: nothing more to report
    EXPECT_EQ(log.Events().back(), "disconnected 0");
    // Only one disconnect is logged across both Close calls.
    EXPECT_EQ(log.Count("disconnected"), 1);
  }
}

TEST(SocketConnect, RefusedConnectionIsReportedByTheConnectEvent) {
  TRefusingPort refusing;
  support::TEventLoop loop;
  TMSocket socket(loop);
  TSocketLog log;
  log.Attach(socket);
  AimAtLoopback(socket, refusing.Port());
  // Connect itself starts without error (LastError 0); the refusal comes later as the connect
  // event's code 10061.
  Agree(socket, socket.Connect());
  EXPECT_EQ(socket.LastError, 0);
  ASSERT_TRUE(PumpUntil(loop, [&] { return log.Count("connected") == 1; }));
  PumpReady(loop);
  EXPECT_EQ(log.Events(), std::vector<std::string>{"connected 10061"});
  EXPECT_FALSE(socket.Connected());
  // The handle stays until the owner closes it; closing it is then reported.
  EXPECT_NE(socket.Handle(), -1);
  socket.Close();
  EXPECT_EQ(log.Events().back(), "disconnected 0");
}

TEST(SocketConnect, AttemptsThatCannotStartFailAtOnce) {
  struct TCase {
    std::string name;
    bool create;
    std::string address;
    std::uint16_t error;
  };
  // Each case fails inside Connect: 10038 when no socket was created, 10049 for the any address or
  // a host name that is not a numeric address.
  const std::vector<TCase> cases = {
      {"no socket", false, "127.0.0.1", 10038},
      {"the any address", true, "0.0.0.0", 10049},
      {"text that is no address", true, "ftp.example.com", 10049},
  };
  for (const TCase& c : cases) {
    support::TEventLoop loop;
    TMSocket socket(loop);
    TSocketLog log;
    log.Attach(socket);
    if (c.create) Agree(socket, socket.CreateSocket());
    socket.SetAddress(c.address);
    socket.SetPort(21);
    Agree(socket, socket.Connect());
    EXPECT_EQ(socket.LastError, c.error) << c.name;
    PumpReady(loop);
    // Such failures post no event, even after the loop has run.
    EXPECT_TRUE(log.Events().empty()) << c.name;
  }
}

// The time-out fires once; without a handler for it, it closes the socket instead.
TEST(SocketConnect, TimeOutEndsAConnectionThatHangs) {
  struct TCase {
    std::string name;
    bool handled;
    std::vector<std::string> events;
  };
  const std::vector<TCase> cases = {
      {"handled", true, {"timeout 0"}},
      {"not handled", false, {"disconnected 0"}},
  };
  TStalledListener stalled;
  // A connect hangs only when the listener's queue is full, so the test skips when the kernel
  // would not let it fill.
  if (!stalled.Full()) GTEST_SKIP() << "the kernel did not let the listen queue fill";
  for (const TCase& c : cases) {
    support::TEventLoop loop;
    TMSocket socket(loop);
    TSocketLog log;
    log.Attach(socket);
    // With no OnTimeOut handler the socket closes itself and reports a disconnect instead.
    if (!c.handled) socket.OnTimeOut = nullptr;
    socket.TimeOut = 1;
    AimAtLoopback(socket, stalled.Port());
    Agree(socket, socket.Connect());
    ASSERT_EQ(socket.LastError, 0) << c.name;
    // Waits for the first event, then pumps two more second ticks to show no second time-out or
    // disconnect follows.
    ASSERT_TRUE(PumpUntil(loop, [&] { return !log.Events().empty(); })) << c.name;
    PumpForSecondTicks(loop, 2);
    EXPECT_EQ(log.Events(), c.events) << c.name;
    // The handle is gone only in the unhandled case; a handled time-out leaves the socket open.
    EXPECT_EQ(socket.Handle() == -1, !c.handled) << c.name;
  }
}

TEST(SocketConnect, ConnectingStopsTheTimeOut) {
  TTcpPeer peer;
  support::TEventLoop loop;
  TMSocket socket(loop);
  TSocketLog log;
  log.Attach(socket);
  socket.TimeOut = 1;
  AimAtLoopback(socket, peer.Port());
  Agree(socket, socket.Connect());
  ASSERT_TRUE(PumpUntil(loop, [&] { return log.Count("connected") == 1; }));
  // Two second ticks pass after connecting, longer than TimeOut, without any time-out event.
  PumpForSecondTicks(loop, 2);
  EXPECT_EQ(log.Count("timeout"), 0);
}

TEST(SocketConnect, SocketsAreNonBlockingCloseOnExecAndNeverLeaked) {
  support::TEventLoop loop;
  const size_t before = OpenDescriptors();
  {
    TMSocket socket(loop);
    Agree(socket, socket.CreateSocket());
    ASSERT_NE(socket.Handle(), -1);
    EXPECT_NE(fcntl(socket.Handle(), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_NE(fcntl(socket.Handle(), F_GETFL) & O_NONBLOCK, 0);
    // RecreateSocket swaps the handle, and a second CreateSocket keeps the one there is, so
    // exactly one descriptor is added.
    Agree(socket, socket.RecreateSocket());
    Agree(socket, socket.CreateSocket());  // already has one: no second handle
    EXPECT_EQ(OpenDescriptors(), before + 1);
  }
  // Destroying the socket gives its descriptor back.
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(SocketMessages, NumbersAboveTheSocketMessageReachTheOwnerInOrder) {
  support::TEventLoop loop;
  TMSocket socket(loop);
  std::vector<std::string> seen;
  socket.OnCustomMessage = [&](const TSocketMessage& m) {
    seen.push_back(std::to_string(m.Msg) + ":" + std::to_string(m.WParam) + ":" +
                   std::to_string(m.LParam));
  };
  // A negative LParam comes through unchanged.
  socket.PostMessage(2128, 1, -1);
  socket.PostMessage(kSocketMessage, 2, 2);  // the socket's own numbers are not the owner's
  socket.PostMessage(kLookupMessage, 3, 3);
  socket.PostMessage(2126, 4, 4);
  EXPECT_TRUE(seen.empty());  // delivered by the loop, never from inside PostMessage
  ASSERT_TRUE(PumpUntil(loop, [&] { return seen.size() == 2; }));
  // Only the owner's numbers arrive, in the order they were posted.
  EXPECT_EQ(seen, (std::vector<std::string>{"2128:1:-1", "2126:4:4"}));
}

TEST(SocketMessages, DestroyedSocketGetsNoLateMessage) {
  support::TEventLoop loop;
  int seen = 0;
  {
    TMSocket socket(loop);
    socket.OnCustomMessage = [&](const TSocketMessage&) { ++seen; };
    socket.PostMessage(2126);
  }
  bool marker = false;
  // The marker is posted after the socket's message, so once it has run the earlier message has
  // had its turn and was dropped with the socket.
  loop.Post([&] { marker = true; }, support::EventClass::Engine);
  ASSERT_TRUE(PumpUntil(loop, [&] { return marker; }));
  EXPECT_EQ(seen, 0);
}

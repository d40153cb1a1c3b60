// TMSocket: sending and receiving, partial sends, a peer that closes, and handlers that pump
// the loop or tear their socket down.
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/socket.h"
#include "socket_test_util.h"
#include "test_support/tcp_peer.h"

using namespace engine;
using namespace socket_tests;
using testing_support::TTcpConnection;
using testing_support::TTcpPeer;

namespace {

// A one-time signal from the test to the peer's thread.
class TLatch {
 public:
  void Open() {
    if (!opened_.exchange(true)) promise_.set_value();
  }
  bool Wait() const {
    return future_.wait_for(testing_support::kPeerPatience) == std::future_status::ready;
  }

 private:
  std::atomic<bool> opened_{false};
  std::promise<void> promise_;
  std::shared_future<void> future_ = promise_.get_future().share();
};

// A peer that acts on its connection only when the test says Go, so that the socket under
// test has its handlers in place first.
class TLatchedPeer {
 public:
  explicit TLatchedPeer(std::function<void(TTcpConnection&)> act)
      : peer_([this, act = std::move(act)](TTcpConnection& connection) {
          go_.Wait();
          act(connection);
        }) {}
  ~TLatchedPeer() { go_.Open(); }  // the peer's thread must end before it is joined
  void Go() { go_.Open(); }
  std::uint16_t Port() const { return peer_.Port(); }

 private:
  TLatch go_;
  TTcpPeer peer_;
};

void StartConnect(TMSocket& socket, std::uint16_t port) {
  AimAtLoopback(socket, port);
  Agree(socket, socket.Connect());
  ASSERT_EQ(socket.LastError, 0);
}

// Connects `socket` to `port` and pumps until the first ready-to-send notice.
void ConnectTo(support::TEventLoop& loop, TMSocket& socket, std::uint16_t port) {
  bool ready = false;
  socket.OnReadyToSend = [&] { ready = true; };
  StartConnect(socket, port);
  ASSERT_TRUE(PumpUntil(loop, [&] { return ready; }));
  ASSERT_TRUE(socket.Connected());
  socket.OnReadyToSend = nullptr;
}

// A loop and a socket connected to a latched peer.
struct TConnected {
  explicit TConnected(std::function<void(TTcpConnection&)> act) : peer(std::move(act)) {
    ConnectTo(loop, socket, peer.Port());
  }
  TLatchedPeer peer;
  support::TEventLoop loop;
  TMSocket socket{loop};
};

// Waits, outside the loop, until the socket has something to read (data, end or reset).
bool WaitReadable(const TMSocket& socket) {
  pollfd probe{socket.Handle(), POLLIN, 0};
  return poll(&probe, 1, static_cast<int>(testing_support::kPeerPatience.count() * 1000)) == 1;
}

// Reads whatever is there into `into`.
void Drain(TMSocket& socket, std::string& into) {
  char buffer[4096];
  for (;;) {
    const int n = Bytes(socket, socket.Receive(buffer, sizeof buffer));
    if (n <= 0) return;
    into.append(buffer, static_cast<size_t>(n));
  }
}

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4093) & 0xFF);
  return bytes;
}

}  // namespace

// The sender either returns on a would-block and continues on the next notice, or (like the
// engine's upload step) pumps the loop until the rest is taken. Either way every byte
// arrives once and in order, and the handler is never re-entered.
TEST(SocketTransfer, PartialSendsDeliverEveryByteInOrder) {
  struct TCase {
    std::string name;
    bool wouldBlockIsError;
    bool pumpUntilSent;
  };
  const std::vector<TCase> cases = {
      {"return on would-block", false, false},
      {"return on would-block, reported as 10035", true, false},
      {"pump until sent", false, true},
  };
  // More than the largest send and receive buffers the kernel grows to by default hold.
  const std::string payload = Pattern(16 << 20);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::promise<std::string> received;
    // Nothing is read until the sender found the buffers full.
    TLatchedPeer peer(
        [&](TTcpConnection& connection) { received.set_value(connection.ReceiveToEnd()); });
    support::TEventLoop loop;
    TMSocket socket(loop);
    TSocketLog log;
    log.Attach(socket);
    Agree(socket, socket.CreateSocket());

    size_t sent = 0;
    int ready = 0, depth = 0, maxDepth = 0, wouldBlocks = 0, shortSends = 0;
    std::vector<std::uint16_t> errors;
    socket.OnReadyToSend = [&] {
      ++ready;
      maxDepth = std::max(maxDepth, ++depth);
      while (sent < payload.size()) {
        const int want = static_cast<int>(std::min<size_t>(65536, payload.size() - sent));
        const int n = Bytes(socket, socket.Send(payload.data() + sent, want));
        sent += static_cast<size_t>(n);
        if (n < want) ++shortSends;
        if (n > 0) continue;
        errors.push_back(socket.LastError);
        ++wouldBlocks;
        peer.Go();
        if (!c.pumpUntilSent) break;
        socket.Loop().PumpOnce(support::PumpMode::All, 1);
      }
      if (sent == payload.size()) socket.Close();
      --depth;
    };
    StartConnect(socket, peer.Port());  // the first round comes with the connection
    socket.WouldBlockIsError = c.wouldBlockIsError;
    ASSERT_TRUE(PumpUntil(loop, [&] { return socket.Handle() == -1; }));
    peer.Go();
    auto result = received.get_future();
    ASSERT_EQ(result.wait_for(testing_support::kPeerPatience), std::future_status::ready);
    EXPECT_TRUE(result.get() == payload) << "the peer got other bytes than were sent";
    EXPECT_GE(wouldBlocks, 1);
    EXPECT_GE(shortSends, 1);
    const std::uint16_t wouldBlock = c.wouldBlockIsError ? 10035 : 0;
    EXPECT_TRUE(std::all_of(errors.begin(), errors.end(),
                            [&](std::uint16_t e) { return e == wouldBlock; }));
    EXPECT_EQ(maxDepth, 1);
    // No storm: one notice per would-block at most, besides the one after connecting.
    EXPECT_LE(ready, wouldBlocks + 1);
    EXPECT_EQ(log.Count("disconnected"), 1);
  }
}

TEST(SocketTransfer, PeerThatClosesIsReportedAfterItsLastBytes) {
  struct TCase {
    std::string name;
    std::string bytes;
    bool reset;
    std::string closeEvent;
  };
  const std::vector<TCase> cases = {
      {"orderly close after data", "bye\r\n", false, "disconnected 0"},
      {"orderly close without data", "", false, "disconnected 0"},
      {"reset", "", true, "disconnected 10054"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TConnected t([&](TTcpConnection& connection) {
      connection.SendAll(c.bytes);
      if (c.reset) {
        connection.Reset();
      } else {
        connection.Close();
      }
    });
    TSocketLog log;
    log.Attach(t.socket);
    std::string got;
    t.socket.OnDataAvailable = [&] { Drain(t.socket, got); };
    t.peer.Go();
    ASSERT_TRUE(PumpUntil(t.loop, [&] { return log.Count("disconnected") == 1; }));
    EXPECT_EQ(log.Events().back(), c.closeEvent);
    EXPECT_EQ(got, c.bytes);
    EXPECT_EQ(t.socket.Handle(), -1);
    EXPECT_FALSE(t.socket.Connected());
    PumpReady(t.loop);
    EXPECT_EQ(log.Count("disconnected"), 1);
  }
}

TEST(SocketTransfer, EndOfStreamIsToldApartFromNothingYet) {
  TConnected t([](TTcpConnection& connection) { connection.Close(); });
  char buffer[16];
  for (const bool wouldBlockIsError : {false, true}) {
    t.socket.WouldBlockIsError = wouldBlockIsError;
    EXPECT_EQ(Bytes(t.socket, t.socket.Receive(buffer, sizeof buffer)), 0);
    EXPECT_EQ(t.socket.LastError, wouldBlockIsError ? 10035 : 0);
    EXPECT_FALSE(t.socket.EndOfStream());
  }
  t.socket.WouldBlockIsError = false;
  t.peer.Go();
  ASSERT_TRUE(WaitReadable(t.socket));
  EXPECT_EQ(Bytes(t.socket, t.socket.Receive(buffer, sizeof buffer)), 0);
  EXPECT_EQ(t.socket.LastError, 0);
  EXPECT_TRUE(t.socket.EndOfStream());
  bool closed = false;
  t.socket.OnDisconnected = [&] { closed = true; };
  ASSERT_TRUE(PumpUntil(t.loop, [&] { return closed; }));
  EXPECT_EQ(t.socket.Handle(), -1);
}

TEST(SocketTransfer, EndIsReportedEvenWhenTheOwnerReadsNothing) {
  TConnected t([](TTcpConnection& connection) { connection.Close(); });
  bool closed = false;
  t.socket.OnDisconnected = [&] { closed = true; };
  t.peer.Go();
  ASSERT_TRUE(PumpUntil(t.loop, [&] { return closed; }));
  EXPECT_EQ(t.socket.Handle(), -1);
}

TEST(SocketTransfer, SendToAPeerThatResetIsAnErrorNotASignal) {
  TConnected t([](TTcpConnection& connection) { connection.Reset(); });
  t.peer.Go();
  ASSERT_TRUE(WaitReadable(t.socket));
  // The first send reports the reset, the next a broken pipe: both are errors, and without
  // MSG_NOSIGNAL the second would end this process with SIGPIPE.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Bytes(t.socket, t.socket.Send("x", 1)), 0);
    EXPECT_EQ(t.socket.LastError, 10054);
  }
  bool closed = false;
  t.socket.OnDisconnected = [&] { closed = true; };
  ASSERT_TRUE(PumpUntil(t.loop, [&] { return closed; }));
  EXPECT_EQ(Bytes(t.socket, t.socket.Send("x", 1)), 0);
  EXPECT_EQ(t.socket.LastError, 10038);  // the handle is gone after the close notice
}

// A data handler that pumps the loop while more data and the close arrive sees neither
// until it returns; then both come, in order.
TEST(SocketTransfer, HandlerThatPumpsIsNotReenteredByItsSocket) {
  TLatch more;
  std::atomic<bool> peerDone{false};
  TConnected t([&](TTcpConnection& connection) {
    connection.SendAll("first");
    more.Wait();
    connection.SendAll("second");
    connection.Close();
    peerDone = true;
  });
  TSocketLog log;
  log.Attach(t.socket);
  std::string got;
  int depth = 0, maxDepth = 0, timerTicks = 0;
  t.socket.OnDataAvailable = [&] {
    log.Add("data");
    maxDepth = std::max(maxDepth, ++depth);
    Drain(t.socket, got);
    if (got == "first") {
      more.Open();
      // Other events still run meanwhile: the loop really is pumping.
      support::TTimer other(t.loop, 1, [&] { ++timerTicks; }, support::EventClass::Engine);
      EXPECT_TRUE(PumpUntil(t.loop, [&] { return peerDone && timerTicks >= 3; }));
      PumpReady(t.loop);
      EXPECT_EQ(got, "first");
    }
    --depth;
  };
  t.peer.Go();
  ASSERT_TRUE(PumpUntil(t.loop, [&] { return log.Count("disconnected") == 1; }));
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(got, "firstsecond");
  EXPECT_EQ(log.Events().back(), "disconnected 0");
  more.Open();
}

TEST(SocketTransfer, HandlerMayDestroyItsSocket) {
  TLatchedPeer peer([](TTcpConnection& connection) {
    connection.SendAll("a");
    connection.ReceiveToEnd();
  });
  support::TEventLoop loop;
  auto socket = std::make_unique<TMSocket>(loop);
  ConnectTo(loop, *socket, peer.Port());
  bool done = false;
  socket->OnDataAvailable = [&] {
    socket.reset();  // destroys the handler that is running, too
    done = true;
  };
  peer.Go();
  ASSERT_TRUE(PumpUntil(loop, [&] { return done; }));
  PumpReady(loop);
}

TEST(SocketTransfer, HandlerMayReplaceItself) {
  TConnected t([](TTcpConnection& connection) {
    connection.SendAll("a");
    connection.ReceiveToEnd();
  });
  std::string got;
  int replaced = 0;
  t.socket.OnDataAvailable = [&] {
    t.socket.OnDataAvailable = [&] { ++replaced; };  // the running handler goes away
    Drain(t.socket, got);
  };
  t.peer.Go();
  ASSERT_TRUE(PumpUntil(t.loop, [&] { return got == "a"; }));
  t.socket.Close();
  EXPECT_EQ(replaced, 0);
}

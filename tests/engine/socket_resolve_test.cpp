// TMSocket: server text, asynchronous name look-up, its cancel and its time-out.
#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/host_resolver.h"
#include "engine/socket.h"
#include "socket_test_util.h"

using namespace engine;
using namespace socket_tests;

// SetServer trims surrounding blanks and, per the table, takes only a full four-part dotted quad
// as an address; out-of-range parts, a leading digit and the short numeric form all become a host
// name, and Server() keeps the trimmed text either way.
TEST(SocketServer, DottedAddressesAreAddressesAndEverythingElseAName) {
  struct TCase {
    std::string name, value, server, address, host;
  };
  const std::vector<TCase> cases = {
      {"dotted address, trimmed", "  127.0.0.1 \t", "127.0.0.1", "127.0.0.1", ""},
      {"name", "ftp.example.com", "ftp.example.com", "", "ftp.example.com"},
      {"name starting with a digit", "3com.example", "3com.example", "", "3com.example"},
      {"digits that are no address", "10.0.0.300", "10.0.0.300", "", "10.0.0.300"},
      {"short numeric form is left to the resolver", "127.1", "127.1", "", "127.1"},
  };
  support::TEventLoop loop;
  for (const TCase& c : cases) {
    TMSocket socket(loop);
    socket.SetServer(c.value);
    EXPECT_EQ(socket.Server(), c.server) << c.name;
    EXPECT_EQ(socket.AddressText(), c.address) << c.name;
    EXPECT_EQ(socket.HostName(), c.host) << c.name;
  }
}

// A blank value clears the server text and the address but keeps the earlier host name, so the
// server is still treated as a name.
TEST(SocketServer, BlankValueKeepsTheServerKind) {
  support::TEventLoop loop;
  TMSocket socket(loop);
  socket.SetServer("ftp.example.com");
  socket.SetServer("   ");
  EXPECT_EQ(socket.Server(), "");
  EXPECT_EQ(socket.HostName(), "ftp.example.com");
  EXPECT_EQ(socket.AddressText(), "");
}

// LookUpIPv4 is the blocking look-up; names in the reserved .invalid domain, in any letter case
// and with a trailing dot, fail with 11001, as does an empty name.
TEST(SocketLookup, SystemLookupOfAddressesAndReservedNames) {
  struct TCase {
    std::string name, host;
    std::uint16_t error;
    std::uint32_t address;
  };
  const std::vector<TCase> cases = {
      {"dotted address", "127.0.0.1", 0, Loopback()},
      {"reserved .invalid name", "ftp.nothing.invalid", 11001, 0},
      {"reserved name, any case, trailing dot", "Host.INVALID.", 11001, 0},
      {"empty", "", 11001, 0},
      {"NUL inside", std::string("127.0.0.1\0.invalid", 18), 11001, 0},
  };
  for (const TCase& c : cases) {
    const TLookupOutcome outcome = LookUpIPv4(c.host);
    EXPECT_EQ(outcome.Error, c.error) << c.name;
    // The address is compared only for successes.
    if (c.error == 0) {
      EXPECT_EQ(outcome.Address, c.address) << c.name;
    }
  }
}

TEST(SocketLookup, UnresolvableNameEndsWithHostNotFound) {
  support::TEventLoop loop;
  TMSocket socket(loop);
  TSocketLog log;
  log.Attach(socket);
  // ResolveHost returns at once with no error and the look-up pending; the outcome arrives later
  // through the loop as a single resolved event carrying the look-up's number.
  socket.ResolveHost("no-such-host.invalid");
  EXPECT_EQ(socket.LastError, 0);
  EXPECT_TRUE(socket.LookupPending());
  ASSERT_TRUE(PumpUntil(loop, [&] { return !log.Events().empty(); }));
  EXPECT_EQ(log.Events(), std::vector<std::string>{"resolved 11001"});
  EXPECT_FALSE(socket.LookupPending());
}

TEST(SocketLookup, ResolvedAddressIsUsedForTheConnection) {
  support::TEventLoop loop;
  TMSocket socket(loop);
  TSocketLog log;
  log.Attach(socket);
  socket.ResolveHost("127.0.0.1");
  ASSERT_TRUE(PumpUntil(loop, [&] { return log.Count("resolved") == 1; }));
  EXPECT_EQ(log.Events().front(), "resolved 0");
  // Copies the resolved address into the remote address, which a later Connect uses.
  socket.UseResolvedAddress();
  EXPECT_EQ(socket.GetRemoteAddress(), "127.0.0.1");
}

TEST(SocketLookup, SecondLookupWhilePendingIsIgnored) {
  // The gate holds the worker until the test answers, so the second call comes while the first
  // look-up is still pending.
  TGatedLookup gate;
  support::TEventLoop loop;
  TMSocket socket(loop, gate.Function());
  TSocketLog log;
  log.Attach(socket);
  socket.ResolveHost("first.example");
  socket.ResolveHost("second.example");
  gate.Answer({.Error = 0, .Address = Loopback()});
  ASSERT_TRUE(PumpUntil(loop, [&] { return log.Count("resolved") == 1; }));
  // Only the first name reached the look-up function: the second call was dropped, not queued.
  EXPECT_EQ(gate.Names(), std::vector<std::string>{"first.example"});
  EXPECT_EQ(socket.ResolvedAddress(), Loopback());
}

TEST(SocketLookup, FailedLookupLeavesNoEarlierAddressToConnectTo) {
  TGatedLookup gate;
  support::TEventLoop loop;
  TMSocket socket(loop, gate.Function());
  TSocketLog log;
  log.Attach(socket);
  // Both answers are queued up front and used in order: success for the first name, no-such-name
  // for the second.
  gate.Answer({.Error = 0, .Address = Loopback()});
  gate.Answer({.Error = 11001});
  socket.ResolveHost("first.example");
  ASSERT_TRUE(PumpUntil(loop, [&] { return log.Count("resolved") == 1; }));
  socket.ResolveHost("second.example");
  ASSERT_TRUE(PumpUntil(loop, [&] { return log.Count("resolved") == 2; }));
  EXPECT_EQ(log.Events().back(), "resolved 11001");
  // Taken after the failed look-up, this must not fall back to the address the first, successful
  // look-up left behind.
  socket.UseResolvedAddress();
  socket.SetPort(21);
  Agree(socket, socket.CreateSocket());
  Agree(socket, socket.Connect());
  EXPECT_EQ(socket.LastError, 10049);  // nothing to connect to, rather than the old address
}

// A look-up abandoned by Close or by destroying the socket never delivers, whether its
// worker was still running or had already posted the outcome.
TEST(SocketLookup, AbandonedLookupNeverDelivers) {
  struct TCase {
    std::string name;
    bool destroy;            // else Close
    bool answeredBeforehand;  // the worker posted before the socket let go
  };
  const std::vector<TCase> cases = {
      {"closed while running", false, false},
      {"closed after the outcome was posted", false, true},
      {"destroyed while running", true, false},
      {"destroyed after the outcome was posted", true, true},
  };
  // Each case waits until the worker is inside the look-up, then lets the socket go before or
  // after the answer; WaitForWorkerSettled ensures the worker has posted or dropped the outcome
  // before the loop is pumped.
  for (const TCase& c : cases) {
    TGatedLookup gate;
    support::TEventLoop loop;
    auto socket = std::make_unique<TMSocket>(loop, gate.Function());
    TSocketLog log;
    log.Attach(*socket);
    socket->ResolveHost("late.example");
    ASSERT_TRUE(gate.WaitForAsked(1)) << c.name;
    if (c.answeredBeforehand) {
      gate.Answer({.Error = 0, .Address = Loopback()});
      ASSERT_TRUE(gate.WaitForWorkerSettled()) << c.name;
    }
    if (c.destroy) {
      socket.reset();
    } else {
      socket->Close();
      EXPECT_FALSE(socket->LookupPending()) << c.name;
    }
    if (!c.answeredBeforehand) {
      gate.Answer({.Error = 0, .Address = Loopback()});
      ASSERT_TRUE(gate.WaitForWorkerSettled()) << c.name;
    }
    // Runs anything that was posted; for an abandoned look-up none of it may reach a handler.
    PumpReady(loop);
    // Close without a socket handle fires nothing either.
    EXPECT_TRUE(log.Events().empty()) << c.name;
  }
}

// The worker is shared and runs one look-up at a time: one given up while it waited its turn
// is never made, and never holds up the next.
TEST(SocketLookup, LookupCancelledWhileQueuedIsNeverMade) {
  // Separate gates tell the two sockets' look-ups apart, though both run on the one shared worker.
  TGatedLookup first, second;
  support::TEventLoop loop;
  TMSocket busy(loop, first.Function());
  TMSocket dropped(loop, second.Function());
  TSocketLog log;
  log.Attach(dropped);
  busy.ResolveHost("busy.example");
  ASSERT_TRUE(first.WaitForAsked(1));  // the worker is held up by the first look-up
  dropped.ResolveHost("dropped.example");
  dropped.Close();
  first.Answer({.Error = 0, .Address = Loopback()});
  // The worker has run past the dropped job, and its gate recorded no name, so the look-up
  // function was never called for it.
  ASSERT_TRUE(second.WaitForWorkerSettled());
  PumpReady(loop);
  EXPECT_TRUE(second.Names().empty());
  EXPECT_TRUE(log.Events().empty());
}

// With TimeOut at 1, the pending look-up times out after one second; the gate is never answered
// during the test, so no resolved event may follow.
TEST(SocketLookup, TimeOutFiresOnceAndOnlyOnce) {
  TGatedLookup gate;  // never answered until the end
  support::TEventLoop loop;
  TMSocket socket(loop, gate.Function());
  TSocketLog log;
  log.Attach(socket);
  socket.TimeOut = 1;
  socket.ResolveHost("slow.example");
  ASSERT_TRUE(PumpUntil(loop, [&] { return log.Count("timeout") == 1; }));
  // Gives each one-second countdown two more ticks, time enough for a repeated time-out to show
  // up.
  PumpForSecondTicks(loop, 2);
  EXPECT_EQ(log.Events(), std::vector<std::string>{"timeout 0"});
}

// Without a time-out handler the socket closes itself: one disconnected event, no handle, and the
// look-up dropped so that its later answer posts nothing.
TEST(SocketLookup, TimeOutWithoutHandlerClosesTheSocketAndDropsTheLookup) {
  TGatedLookup gate;
  support::TEventLoop loop;
  TMSocket socket(loop, gate.Function());
  TSocketLog log;
  log.Attach(socket);
  socket.OnTimeOut = nullptr;
  socket.TimeOut = 1;
  // A handle exists first, so the close has something to close and reports the disconnect.
  Agree(socket, socket.CreateSocket());
  socket.ResolveHost("slow.example");
  ASSERT_TRUE(PumpUntil(loop, [&] { return log.Count("disconnected") == 1; }));
  EXPECT_EQ(socket.Handle(), -1);
  EXPECT_FALSE(socket.LookupPending());
  // The late answer still passes through the worker, yet the log must stay at the single
  // disconnect.
  gate.Answer({.Error = 0, .Address = Loopback()});
  ASSERT_TRUE(gate.WaitForWorkerSettled());
  PumpReady(loop);
  EXPECT_EQ(log.Events(), std::vector<std::string>{"disconnected 0"});
}

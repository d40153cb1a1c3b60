/*
 * Checks the two translations from POSIX failure codes to the WinSock-style numbers the engine
 * keys its messages by: one for errno values left by socket calls, one for getaddrinfo return
 * codes paired with the errno saved alongside them. Each test walks a table of named cases and
 * streams the name of any case whose number differs into the failure message.
 */
#include "engine/socket_errors.h"

#include <netdb.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One table row: `input` is the code handed to the translation, `savedErrno` is read only by the
// look-up translation, and `expected` is the number the code must become.
struct TCase {
  std::string name;
  int input;
  int savedErrno;
  std::uint16_t expected;
};

}  // namespace

TEST(SocketErrors, ErrnoBecomesTheWinSockNumberMessagesAreKeyedBy) {
  // Several errno values may share one number, as the broken-pipe row shows, and an errno with no
  // row of its own gets a fixed number that none of the mapped rows use.
  const std::vector<TCase> cases = {
      {"none", 0, 0, 0},
      {"would block", EAGAIN, 0, 10035},
      {"in progress", EINPROGRESS, 0, 10036},
      {"bad descriptor", EBADF, 0, 10038},
      {"access", EACCES, 0, 10013},
      {"invalid", EINVAL, 0, 10022},
      {"too many files", EMFILE, 0, 10024},
      {"address in use", EADDRINUSE, 0, 10048},
      {"address not available", EADDRNOTAVAIL, 0, 10049},
      {"network down", ENETDOWN, 0, 10050},
      {"network unreachable", ENETUNREACH, 0, 10051},
      {"aborted", ECONNABORTED, 0, 10053},
      {"reset", ECONNRESET, 0, 10054},
      {"broken pipe reads as a reset", EPIPE, 0, 10054},
      {"no buffers", ENOBUFS, 0, 10055},
      {"not connected", ENOTCONN, 0, 10057},
      {"timed out", ETIMEDOUT, 0, 10060},
      {"refused", ECONNREFUSED, 0, 10061},
      {"host unreachable", EHOSTUNREACH, 0, 10065},
      // EDEADLK is 35 on Linux: 10000 + errno would have read as "would block".
      {"unmapped errno does not collide", EDEADLK, 0, 10107},
  };
  for (const TCase& c : cases) EXPECT_EQ(WinSockFromErrno(c.input), c.expected) << c.name;
}

TEST(SocketErrors, LookupFailuresBecomeTheResolutionNumbers) {
  // EAI_SYSTEM defers to the saved errno, translated as in the errno table (ENETUNREACH gives
  // 10051 in both), and falls back to the plain failure number when the saved errno is zero; the
  // two no-address codes share 11004, and out-of-memory shares 10055 with the no-buffers row.
  const std::vector<TCase> cases = {
      {"resolved", 0, 0, 0},
      {"no such name", EAI_NONAME, 0, 11001},
      {"try again", EAI_AGAIN, 0, 11002},
      {"failure", EAI_FAIL, 0, 11003},
      {"no address of the family", EAI_NODATA, 0, 11004},
      {"no address for the family", EAI_ADDRFAMILY, 0, 11004},
      {"out of memory", EAI_MEMORY, 0, 10055},
      {"system error carries errno", EAI_SYSTEM, ENETUNREACH, 10051},
      {"system error without errno", EAI_SYSTEM, 0, 11003},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(WinSockFromLookup(c.input, c.savedErrno), c.expected) << c.name;
}

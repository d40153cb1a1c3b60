/*
 * Tests name-to-address resolution and the reverse; ResolveToAddress answers in network byte
 * order, hence ntohl, trims spaces and matches localhost in any case.
 */
#include "support/name_lookup.h"

#include <arpa/inet.h>

#include <gtest/gtest.h>

using namespace support;

namespace {

TEST(NameLookup, ResolveToAddress) {
  const struct {
    const char* name;
    std::uint32_t expected;  // host byte order
  } cases[] = {
      {"127.0.0.1", 0x7F000001u}, {" 127.0.0.2 ", 0x7F000002u}, {"localhost", 0x7F000001u},
      {"LocalHost", 0x7F000001u}, {"", 0xFFFFFFFFu},           {"   ", 0xFFFFFFFFu},
  };
  for (const auto& c : cases) EXPECT_EQ(ntohl(ResolveToAddress(c.name)), c.expected) << c.name;
  // An embedded NUL makes the whole name unknown rather than cutting it at the NUL.
  EXPECT_EQ(ResolveToAddress(std::string_view("local\0host", 10)), kNoAddress);
}

TEST(NameLookup, AddressToHostName) {
  EXPECT_EQ(AddressToHostName("127.0.0.1"), "LOCALHOST");  // answered without a look-up
  EXPECT_EQ(AddressToHostName(""), "");
  EXPECT_EQ(AddressToHostName("localhost"), "");  // not an address
  EXPECT_EQ(AddressToHostName("127.0.0.1 ; x"), "");
  // An octet above 255 is no address.
  EXPECT_EQ(AddressToHostName("300.1.1.1"), "");
}

}  // namespace

/*
 * Checks that the server-type table holds each of the 25 values at its own index, and that names
 * turn into types and back, including some other spellings.
 */
#include "engine/server_type.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(ServerType, TableIsInValueOrderAndNamesRoundTrip) {
  for (int i = 0; i < 25; ++i) {
    const auto type = static_cast<TMFtpServerType>(i);
    EXPECT_EQ(kServerTypes[i].Type, type);
    EXPECT_EQ(ServerTypeFromName(ServerTypeName(type)), type);
  }
  EXPECT_EQ(ServerTypeFromName("unix"), TMFtpServerType::ftpstUNIX);
  EXPECT_EQ(ServerTypeFromName("ftpstVmsMultinet"), TMFtpServerType::ftpstVmsMultinet);
  EXPECT_EQ(ServerTypeFromName("MSFTP"), TMFtpServerType::ftpstMSFTP);
  // An unknown or empty name gives no type.
  EXPECT_EQ(ServerTypeFromName("Mac"), std::nullopt);
  EXPECT_EQ(ServerTypeFromName(""), std::nullopt);
}

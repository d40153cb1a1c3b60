#pragma once
// The address texts of the data connection's set-up: the port a 227 reply (PASV) or a 229
// reply (EPSV) names, and the argument of a PORT or EPRT command. Used by the transfers (ops/raw_transfer) and the copy from
// server to server (server_copy).
// Tests: tests/engine/server_copy_test.cpp, tests/engine/ftp_transfer*_test.cpp (through TMFtp)
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The data port of a 227 reply: the fifth and sixth of the six numbers between "(" and ")".
// The four address numbers must be there but are not used. False when the reply has no such
// six numbers, or they name port 0.
bool PasvPort(std::string_view reply, std::uint16_t& port);
// "a,b,c,d,p1,p2" for a dotted IPv4 address and a port.
std::string PortArgument(std::string_view dottedAddress, std::uint16_t port);
// The data port of a 229 reply (EPSV, RFC 2428): «(|||port|)», any delimiter in place of
// '|'. False when the reply holds no such text or names port 0.
bool EpsvPort(std::string_view reply, std::uint16_t& port);
// «|1|a.b.c.d|port|» or «|2|ipv6|port|» for EPRT.
std::string EprtArgument(std::string_view address, std::uint16_t port);

}  // namespace engine

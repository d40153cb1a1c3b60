/*
 * Reads the data port out of PASV and EPSV replies and builds the arguments of PORT and EPRT. Both
 * parsers look only at the text between the first "(" and the next ")". They report a bad reply by
 * returning false. The two builders format whatever address they are given, without checking it.
 */
#include "engine/port_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "support/text.h"

namespace engine {

bool PasvPort(std::string_view reply, std::uint16_t& port) {
  const size_t open = reply.find('(');
  if (open == std::string_view::npos) return false;
  const size_t close = reply.find(')', open);
  if (close == std::string_view::npos) return false;
  // The list starts with one empty part, so each comma opens a new one. Two commas in a row leave
  // an empty part, which the digit check below rejects.
  std::vector<std::string> parts(1);
  for (char c : reply.substr(open + 1, close - open - 1)) {
    if (c == ',') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  if (parts.size() != 6) return false;
  int numbers[6] = {};
  for (size_t i = 0; i < 6; ++i) {
    const std::string part = support::Trim(parts[i]);
    // Each part is trimmed, then must hold one to three digits only. That keeps std::stoi from
    // throwing or overflowing, and it rejects a sign or a space inside the number.
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    numbers[i] = std::stoi(part);
    if (numbers[i] > 255) return false;
  }
  // The last two numbers are the high and low byte of the port. For example,
  // "(192,168,1,2,19,137)" gives 19*256+137 = 5001.
  port = static_cast<std::uint16_t>(numbers[4] * 256 + numbers[5]);
  return port != 0;
}

std::string PortArgument(std::string_view dottedAddress, std::uint16_t port) {
  std::string argument(dottedAddress);
  std::replace(argument.begin(), argument.end(), '.', ',');
  argument.append(",").append(std::to_string(port / 256));
  argument.append(",").append(std::to_string(port % 256));
  return argument;
}

bool EpsvPort(std::string_view reply, std::uint16_t& port) {
  const size_t open = reply.find('(');
  if (open == std::string_view::npos) return false;
  const size_t close = reply.find(')', open);
  if (close == std::string_view::npos) return false;
  const std::string_view inner = reply.substr(open + 1, close - open - 1);
  // Three delimiters, the port, the delimiter again; the address parts stay empty.
  if (inner.size() < 5 || inner.size() > 9) return false;
  const char d = inner[0];
  if (d < 33 || d > 126 || inner[1] != d || inner[2] != d || inner.back() != d) return false;
  const std::string_view digits = inner.substr(3, inner.size() - 4);
  if (digits.empty() || digits.size() > 5) return false;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // At most five digits keep the value within 99999, so the unsigned value cannot overflow before
  // this range check.
  if (value == 0 || value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

std::string EprtArgument(std::string_view address, std::uint16_t port) {
  const bool v6 = address.find(':') != std::string_view::npos;
  return std::string(v6 ? "|2|" : "|1|") + std::string(address) + "|" + std::to_string(port) + "|";
}

}  // namespace engine

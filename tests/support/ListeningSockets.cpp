#include "support/ListeningSockets.h"

#include <fstream>
#include <sstream>

namespace ra::test {

std::vector<std::string> BoundAddresses(const std::string& table, int port) {
  constexpr const char* kListen = "0A";  // TCP_LISTEN in the "st" column
  std::ifstream in("/proc/net/" + table);
  std::vector<std::string> out;
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    const auto colon = local.find(':');
    if (colon != 8 || std::stoi(local.substr(colon + 1), nullptr, 16) != port) continue;
    if (table == "tcp" && state != kListen) continue;
    // The address is the 32-bit word as the kernel holds it, printed as hex: on this
    // little-endian machine the first octet is the last pair of digits.
    const unsigned long word = std::stoul(local.substr(0, 8), nullptr, 16);
    out.push_back(std::to_string(word & 255) + "." + std::to_string((word >> 8) & 255) + "." +
                  std::to_string((word >> 16) & 255) + "." + std::to_string(word >> 24));
  }
  return out;
}

}  // namespace ra::test

#pragma once
// Where this machine's sockets listen, from /proc/net: which local IPv4 addresses a server bound
// a port on, to check that a server asked for loopback keeps off the network.

#include <string>
#include <vector>

namespace ra::test {

// The dotted IPv4 addresses bound to `port` in /proc/net/`table` ("tcp" listening sockets,
// "udp" bound ones), e.g. {"127.0.0.1"} or {"0.0.0.0"}.
std::vector<std::string> BoundAddresses(const std::string& table, int port);

}  // namespace ra::test

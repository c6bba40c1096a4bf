#pragma once
// The system's DNS servers, as the platform's "NameServer" values answer them.

#include <string>
#include <vector>

// The IPv4 "nameserver" lines of /etc/resolv.conf, in order; the file named
// by LUMORA_RESOLV_CONF instead when that is set (tests). IPv6 servers are
// left out: the sockets speak IPv4 only.
std::vector<std::string> SystemDnsServers();

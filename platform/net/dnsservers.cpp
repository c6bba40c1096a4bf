/*
 * Collects the IPv4 addresses from a resolv.conf-style file, line by line; a file that cannot be
 * opened yields an empty list.
 */
#include "platform/net/dnsservers.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::vector<std::string> SystemDnsServers() {
  const char* override = std::getenv("LUMORA_RESOLV_CONF");
  // A variable that is set but empty counts as unset.
  std::ifstream file(override && *override ? override : "/etc/resolv.conf");
  std::vector<std::string> servers;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string keyword, address;
    in_addr parsed;
    if (words >> keyword >> address && keyword == "nameserver" && ::inet_pton(AF_INET, address.c_str(), &parsed) == 1)
      servers.push_back(address);
  }
  return servers;
}

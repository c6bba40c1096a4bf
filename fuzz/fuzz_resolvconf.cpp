// /etc/resolv.conf as any program or administrator may have left it: the
// servers read from it are dotted IPv4 addresses, each the second word of a
// "nameserver" line of its own, in the file's order.

#include <arpa/inet.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/net/dnsservers.h"

namespace {

// The file the reader is pointed at, in memory; rewritten for each input.
const std::string& ResolvConf() {
  static const std::string path = [] {
    const int fd = memfd_create("resolv.conf", 0);
    if (fd < 0) __builtin_trap();
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = ResolvConf();
  const int fd = std::stoi(path.substr(path.rfind('/') + 1));
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) __builtin_trap();
  setenv("LUMORA_RESOLV_CONF", path.c_str(), 1);

  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  for (const std::string& server : SystemDnsServers()) {
    in_addr parsed;
    if (inet_pton(AF_INET, server.c_str(), &parsed) != 1) __builtin_trap();
    for (;;) {
      if (!std::getline(lines, line)) __builtin_trap();
      std::istringstream words(line);
      std::string keyword, address;
      if (words >> keyword >> address && keyword == "nameserver" && address == server) break;
    }
  }
  return 0;
}

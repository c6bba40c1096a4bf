/*
 * Turns host, port and protocol texts into numbers: numeric texts are converted, names are looked
 * up through the calls that Rules supplies. Each resolver checks the length first, then chooses
 * between the two ways. A failed lookup goes to Rules.Raise, which does not return, so callers
 * need no error value. WinsockErrorText stands apart as a plain table search.
 */
#include "platform/net/socketresolve.h"

#include <cctype>
#include <cstring>

#include "platform/core/sysutils.h"

namespace {

bool StartsWithDigit(const std::string& s) { return !s.empty() && std::isdigit(static_cast<unsigned char>(s[0])); }

}  // namespace

uint32_t ResolveHostText(const std::string& Host, const TResolveRules& Rules) {
  // The length is measured before trimming, so surrounding blanks count towards the limit.
  if (Host.empty() || Host.size() > 256) Rules.Raise("NetSocketResolveHost: '" + Host + "' Invalid Hostname.");
  const std::string text = Trim(Host);
  // "1host" shows the difference: the older rules pass it to inet_addr, which rejects it, while
  // the newer ones find no dotted address and look it up as a name.
  if (Rules.older ? StartsWithDigit(text) : IsDottedAddress(text)) {
    const uint32_t address = Rules.calls->inet_addr(text.c_str());
    // INADDR_NONE is also the proper value of the broadcast address, so only the text can tell
    // that address from a failure.
    if (address == INADDR_NONE && text != "255.255.255.255")
      Rules.Raise("NetSocketResolveHost: '" + Host + "' Invalid IP address.");
    return address;
  }
  const ws::hostent* h = Rules.calls->gethostbyname(text.c_str());
  // An entry without any address is treated like no entry, since the copy below reads the first
  // one.
  if (!h || !h->h_addr_list[0]) {
    // Raise does not return, so the line after this one is reached under the newer rules only.
    if (Rules.older) Rules.Raise(Format("NetSocketResolveHost: Cannot convert host address '%s'", text));
    Rules.Raise(Format("NetSocketResolveHost: Cannot convert host address '%s', Error #%d", text, Rules.calls->WSAGetLastError()));
  }
  uint32_t address;
  // The list holds raw bytes already in network order, so they are copied without swapping; memcpy
  // also avoids relying on their alignment.
  std::memcpy(&address, h->h_addr_list[0], 4);
  return address;
}

uint16_t ResolvePortText(const std::string& Port, const std::string& Proto, const TResolveRules& Rules) {
  if (Port.empty() || Port.size() >= 32) Rules.Raise("NetSocketResolvePort: Invalid Port.");
  if (StartsWithDigit(Port)) return static_cast<uint16_t>(ParseDecimal(Port));
  const std::string port = Trim(Port), proto = Trim(Proto);
  // A null protocol makes getservbyname match the service under any protocol, which an empty
  // string would not.
  const ws::servent* se = Rules.calls->getservbyname(port.c_str(), proto.empty() ? nullptr : proto.c_str());
  if (!se) {
    if (Rules.older) Rules.Raise(Format("NetSocketResolvePort: Cannot convert port '%s'", Port));
    Rules.Raise(Format("NetSocketResolvePort: Cannot convert port '%s', Error #%d", Port, Rules.calls->WSAGetLastError()));
  }
  // s_port is in network order: on a little-endian machine port 110 arrives as 0x6E00 and becomes
  // 110 here.
  return ntohs(static_cast<uint16_t>(se->s_port));
}

int ResolveProtoText(const std::string& Proto, const TResolveRules& Rules) {
  if (Proto.empty() || Proto.size() >= 32) Rules.Raise("NetSocketResolveProto: Invalid Protocol.");
  const std::string proto = Trim(Proto);
  if (StartsWithDigit(proto)) return ParseDecimal(proto);
  const ws::protoent* pe = Rules.calls->getprotobyname(proto.c_str());
  if (!pe) {
    if (Rules.older) Rules.Raise(Format("NetSocketResolveProto: Cannot convert protocol '%s'", Proto));
    Rules.Raise(Format("NetSocketResolveProto: Cannot convert protocol '%s', Error #%d", Proto, Rules.calls->WSAGetLastError()));
  }
  return pe->p_proto;
}

int ParseDecimal(const std::string& Text) {
  size_t i = 0;
  while (i < Text.size() && Text[i] == ' ') ++i;
  // The largest result is 999999999: 99999999 still takes one more digit, anything above it is
  // kept as it is, so int never overflows.
  int value = 0;
  // Saturates instead of overflowing; no port or protocol comes near.
  for (; i < Text.size() && std::isdigit(static_cast<unsigned char>(Text[i])); ++i)
    value = value > 99999999 ? value : value * 10 + (Text[i] - '0');
  return value;
}

bool IsDottedAddress(const std::string& Text) {
  size_t i = 0;
  const size_t n = Text.size();
  while (i < n && Text[i] == ' ') ++i;
  // Only a leading dot needs this test; other empty parts are caught by requiring a digit after
  // every dot.
  if (i < n && Text[i] == '.') return false;
  int dots = 0, part = 0;
  for (; i < n; ++i) {
    const char c = Text[i];
    if (c == '.') {
      if (++dots > 3 || part > 255) return false;
      part = 0;
      if (i + 1 >= n || !std::isdigit(static_cast<unsigned char>(Text[i + 1]))) return false;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      // Once above 255 the part stops growing, at 2559 at most, so a long run of digits cannot
      // wrap back into range.
      part = part > 255 ? part : part * 10 + (c - '0');
    } else {
      // The first character that is neither digit nor dot ends the scan, and only blanks may
      // follow it. The last part is still checked after the loop.
      for (++i; i < n; ++i)
        if (Text[i] != ' ') return false;
      break;
    }
  }
  return dots == 3 && part <= 255;
}

std::string WinsockErrorText(int ErrCode) {
  struct Entry {
    int code;
    const char* text;
  };
  static const Entry kTexts[] = {
      {0, "No Error"}, {10004, "Interrupted system call"}, {10009, "Bad file number"},
      {10013, "Permission denied"}, {10014, "Bad address"}, {10022, "Invalid argument"},
      {10024, "Too many open files"}, {10035, "Operation would block"}, {10036, "Operation now in progress"},
      {10037, "Operation already in progress"}, {10038, "Socket operation on non-socket"},
      {10039, "Destination address required"}, {10040, "Message too long"},
      {10041, "Protocol wrong type for socket"}, {10042, "Protocol not available"},
      {10043, "Protocol not supported"}, {10044, "Socket type not supported"},
      {10045, "Operation not supported on socket"}, {10046, "Protocol family not supported"},
      {10047, "Address family not supported by protocol family"}, {10048, "Address already in use"},
      {10049, "Address not available"}, {10050, "Network is down"}, {10051, "Network is unreachable"},
      {10052, "Network dropped connection on reset"}, {10053, "Connection aborted"},
      {10054, "Connection reset by peer"}, {10055, "No buffer space available"},
      {10056, "Socket is already connected"}, {10057, "Socket is not connected"},
      {10058, "Can't send after socket shutdown"}, {10059, "Too many references: can't splice"},
      {10060, "Connection timed out"}, {10061, "Connection refused"},
      {10062, "Too many levels of symbolic links"}, {10063, "File name too long"}, {10064, "Host is down"},
      {10065, "No route to host"}, {10066, "Directory not empty"}, {10067, "Too many processes"},
      {10068, "Too many users"}, {10069, "Disc quota exceeded"}, {10070, "Stale NFS file handle"},
      {10071, "Too many levels of remote in path"}, {10091, "Network sub-system is unusable"},
      {10092, "WinSock DLL cannot support this application"}, {10093, "WinSock not initialized"},
      {11001, "Host not found"}, {11002, "Non-authoritative host not found"}, {11003, "Non-recoverable error"},
      {11004, "No Data"},
  };
  for (const Entry& e : kTexts)
    if (e.code == ErrCode) return e.text;
  return "Not a WinSock error";
}

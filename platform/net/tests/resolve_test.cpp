// Name resolution, error texts, the send chunks and the run-time binding.

#include <gtest/gtest.h>

#include "platform/net/netsocket.h"
#include "platform/net/unetsocket.h"

namespace {

// Gives the text of the E that f throws. An exception of another type passes through and fails the
// test, and "(no error)" cannot be mistaken for an expected text.
template <class E, class F>
std::string ErrorOf(F f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return "(no error)";
}

TEST(NetSocketResolve, PortsProtocolsAndHosts) {
  EXPECT_EQ(NetSocket::NetSocketResolvePort("ftp", "tcp"), 21);
  EXPECT_EQ(NetSocket::NetSocketResolvePort("21", "tcp"), 21);
  EXPECT_EQ(NetSocket::NetSocketResolvePort("smtp", ""), 25);
  EXPECT_EQ(NetSocket::NetSocketResolveProto("tcp"), 6);
  EXPECT_EQ(NetSocket::NetSocketResolveProto("udp"), 17);
  // This address has the same value that inet_addr returns for failure, so it must be recognised
  // before the result is judged.
  EXPECT_EQ(NetSocket::NetSocketResolveHost("255.255.255.255"), 0xFFFFFFFFu);
  EXPECT_EQ(NetSocket::NetSocketResolveHost(" 127.0.0.1"), htonl(INADDR_LOOPBACK));
  EXPECT_EQ(NetSocket::NetSocketResolveHost("localhost"), htonl(INADDR_LOOPBACK));
  // A name of 32 characters gets another message than an unknown service: it is invalid in itself,
  // not merely missing.
  EXPECT_EQ(ErrorOf<NetSocket::ESocketException>([] { NetSocket::NetSocketResolvePort(std::string(32, 'p'), "tcp"); }),
            "NetSocketResolvePort: Invalid Port.");
  EXPECT_EQ(ErrorOf<NetSocket::ESocketException>([] { NetSocket::NetSocketResolvePort("nosuchservice", "tcp"); }),
            "NetSocketResolvePort: Cannot convert port 'nosuchservice', Error #11004");
  EXPECT_EQ(ErrorOf<NetSocket::ESocketException>([] { NetSocket::NetSocketResolveProto(""); }),
            "NetSocketResolveProto: Invalid Protocol.");
  EXPECT_EQ(ErrorOf<NetSocket::ESocketException>([] { NetSocket::NetSocketResolveHost(""); }),
            "NetSocketResolveHost: '' Invalid Hostname.");
  // IsDottedAddress takes this text for an address as well, so the complaint is about the address
  // and not about an unknown host.
  EXPECT_EQ(ErrorOf<NetSocket::ESocketException>([] { NetSocket::NetSocketResolveHost("1.2.3.4x"); }),
            "NetSocketResolveHost: '1.2.3.4x' Invalid IP address.");
}

TEST(NetSocketResolve, OlderGenerationTakesALeadingDigitForAnAddress) {
  EXPECT_EQ(ErrorOf<UNetSocket::ESocketException>([] { UNetSocket::NetSocketResolveHost("1x.example"); }),
            "NetSocketResolveHost: '1x.example' Invalid IP address.");
  // The older generation's text ends without the error number that the newer one appends.
  EXPECT_EQ(ErrorOf<UNetSocket::ESocketException>([] { UNetSocket::NetSocketResolvePort("nosuchservice", "tcp"); }),
            "NetSocketResolvePort: Cannot convert port 'nosuchservice'");
  // The two exception classes are distinct: the newer one does not catch the older.
  EXPECT_THROW(
      {
        try {
          // If the older exception derived from the newer one, the inner catch would swallow it
          // and EXPECT_THROW would see nothing.
          UNetSocket::NetSocketResolveHost("1x.example");
        } catch (const NetSocket::ESocketException&) {
        }
      },
      UNetSocket::ESocketException);
}

TEST(NetSocketResolve, DottedAddressesAndDecimals) {
  struct Case {
    const char* text;
    bool dotted;
  } cases[] = {
      {"1.2.3.4", true}, {"  10.0.0.255  ", true}, {"1.2.3.4 x", false}, {"1.2.3.4x", true},
      {"1.2.3", false},  {"1.2.3.256", false},     {"256.1.1.1", false}, {".1.2.3", false},
      {"1.2.3.", false}, {"1..2.3", false},        {"1.2.3.4.5", false}, {"a.b.c.d", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDottedAddress(c.text), c.dotted) << c.text;
  // Leading blanks are skipped and reading stops at the first character that is no digit. A sign
  // is none, so "-5" gives 0.
  EXPECT_EQ(ParseDecimal("  42abc"), 42);
  EXPECT_EQ(ParseDecimal("-5"), 0);
}

TEST(NetSocketResolve, ErrorTexts) {
  EXPECT_EQ(NetSocket::WinsockErrorText(10061), "Connection refused");
  EXPECT_EQ(NetSocket::WinsockErrorText(11001), "Host not found");
  EXPECT_EQ(NetSocket::WinsockErrorText(0), "No Error");
  EXPECT_EQ(UNetSocket::WinsockErrorText(10053), "Connection aborted");
  EXPECT_EQ(NetSocket::WinsockErrorText(99), "Not a WinSock error");
}

TEST(SendChunk, WritePeekRemove) {
  // A size of 0 asks for the default, 1514 bytes.
  TBuffer chunk(0);
  EXPECT_EQ(chunk.Size(), 1514);
  std::string data(2000, 'x');
  // A write takes what fits and returns that count, so the caller must keep the other 486 bytes; a
  // full chunk takes 0.
  EXPECT_EQ(chunk.Write(data.data(), 2000), 1514);
  EXPECT_EQ(chunk.Write(data.data(), 10), 0);
  int n = 0;
  chunk.Peek(n);
  EXPECT_EQ(n, 1514);
  EXPECT_EQ(chunk.Remove(1000), 1000);
  chunk.Peek(n);
  EXPECT_EQ(n, 514);
  // 1514 - 1000 leaves 514, and asking for more removes just those. Peek on the emptied chunk then
  // gives a null pointer.
  EXPECT_EQ(chunk.Remove(600), 514);
  EXPECT_EQ(chunk.Peek(n), nullptr);
  EXPECT_EQ(chunk.Write(data.data(), 10), 10);  // empty again, so reusable from the start
}

TEST(WinsockBinding, LoadsWithTheFirstSocketCallAndUnloadsWithTheLastSocket) {
  { NetSocket::TNetSocket first(nullptr); }  // whatever bound it before, the last socket unloads it
  ASSERT_FALSE(NetSocket::WinsockLoaded());
  // Later counts are compared with this one, so a startup held elsewhere does not disturb the
  // test.
  const int before = ws::StartupCount();
  // The second round shows that the library can be bound again after it was unloaded.
  for (int round = 0; round < 2; ++round) {
    {
      NetSocket::TNetSocket a(nullptr), b(nullptr);
      // Creating sockets is not enough to load it; the first call that needs the library does.
      EXPECT_FALSE(NetSocket::WinsockLoaded());
      a.SetAddr("127.0.0.1");
      a.SetPort("1");
      // Whether port 1 answers is irrelevant, as the call is made only to force the binding. Two
      // sockets still cost a single startup.
      a.Connect();
      EXPECT_TRUE(NetSocket::WinsockLoaded());
      EXPECT_EQ(ws::StartupCount(), before + 1);
    }
    EXPECT_FALSE(NetSocket::WinsockLoaded());
    EXPECT_EQ(ws::StartupCount(), before);
  }
  EXPECT_EQ(ws::LoadLibraryA("other.dll"), 0u);
  // Read directly after the failing call, before another call can replace the error.
  EXPECT_EQ(ws::GetLastError(), ws::ERROR_MOD_NOT_FOUND);
  // The library is found by its name in capitals, so the null pointer and the error concern only
  // the unknown function.
  EXPECT_EQ(ws::GetProcAddress(ws::LoadLibraryA("WSOCK32.DLL"), "nosuch"), nullptr);
  EXPECT_EQ(ws::GetLastError(), ws::ERROR_PROC_NOT_FOUND);
}

}  // namespace

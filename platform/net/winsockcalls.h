#pragma once
// The Winsock functions a socket generation calls, as one table: the newer
// generation's binds each by name on first use, the older's calls them directly.

#include "platform/net/winsock.h"

struct TWinsockCalls {
  decltype(&ws::WSAGetLastError) WSAGetLastError;
  decltype(&ws::WSASetLastError) WSASetLastError;
  decltype(&ws::WSACancelAsyncRequest) WSACancelAsyncRequest;
  decltype(&ws::WSAAsyncGetHostByName) WSAAsyncGetHostByName;
  decltype(&ws::WSAAsyncGetHostByAddr) WSAAsyncGetHostByAddr;
  decltype(&ws::WSAAsyncSelect) WSAAsyncSelect;
  decltype(&ws::getservbyname) getservbyname;
  decltype(&ws::getprotobyname) getprotobyname;
  decltype(&ws::gethostbyname) gethostbyname;
  decltype(&ws::socket) socket;
  decltype(&ws::shutdown) shutdown;
  decltype(&ws::setsockopt) setsockopt;
  decltype(&ws::getsockopt) getsockopt;
  decltype(&ws::sendto) sendto;
  decltype(&ws::send) send;
  decltype(&ws::recv) recv;
  decltype(&ws::recvfrom) recvfrom;
  decltype(&ws::listen) listen;
  decltype(&ws::ioctlsocket) ioctlsocket;
  decltype(&ws::inet_ntoa) inet_ntoa;
  decltype(&ws::inet_addr) inet_addr;
  decltype(&ws::getsockname) getsockname;
  decltype(&ws::getpeername) getpeername;
  decltype(&ws::connect) connect;
  decltype(&ws::closesocket) closesocket;
  decltype(&ws::bind) bind;
  decltype(&ws::accept) accept;
};

/*
 * Translates Linux error numbers and resolver results into Winsock's numbers and stores them as
 * the calling thread's last error. Resolver results have a numbering of their own, and one of them
 * refers back to errno. FailWithErrno reads errno when it runs, so it must come before anything
 * that can overwrite it.
 */
#include "platform/net/winsockerrors.h"

#include <netdb.h>

#include <cerrno>

#include "platform/net/winsock.h"

namespace ws {

int ErrorFromErrno(int error) {
  switch (error) {
    case 0: return 0;
    case EAGAIN: return WSAEWOULDBLOCK;
    // A connect under way: the socket layer takes only would-block as started.
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETDOWN: return WSAENETDOWN;
    case ENETRESET: return WSAENETRESET;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    // EPIPE is what a send without SIGPIPE gets once the connection is gone, so it counts as a
    // reset.
    case ECONNRESET: case EPIPE: return WSAECONNRESET;
    case ENOTCONN: return WSAENOTCONN;
    case ECONNABORTED: return WSAECONNABORTED;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case EBADF: case ENOTSOCK: return WSAENOTSOCK;
    case EINVAL: return WSAEINVAL;
    case EMSGSIZE: return WSAEMSGSIZE;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EACCES: case EPERM: return WSAEACCES;
    case EINTR: return WSAEINTR;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EISCONN: return WSAEISCONN;
    case EALREADY: return WSAEALREADY;
    case EFAULT: return WSAEFAULT;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case ESHUTDOWN: return WSAESHUTDOWN;
    // An unlisted errno still becomes an error; 0 comes out only for 0, so a failure cannot pass
    // as success.
    default: return WSAEINVAL;
  }
}

// savedErrno matters only for EAI_SYSTEM; with other results it may be stale and is ignored.
int ErrorFromLookup(int result, int savedErrno) {
  switch (result) {
    case 0: return 0;
    case EAI_NONAME: return WSAHOST_NOT_FOUND;
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_FAIL: return WSANO_RECOVERY;
    case EAI_NODATA: case EAI_ADDRFAMILY: return WSANO_DATA;
    case EAI_MEMORY: return WSAENOBUFS;
    case EAI_SYSTEM: return ErrorFromErrno(savedErrno);
    default: return WSANO_RECOVERY;
  }
}

int FailWithErrno() { return Fail(ErrorFromErrno(errno)); }

// Answers SOCKET_ERROR so that int calls can return it directly; calls that answer a handle or
// pointer ignore the result.
int Fail(int wsaError) {
  WSASetLastError(wsaError);
  return SOCKET_ERROR;
}

}  // namespace ws

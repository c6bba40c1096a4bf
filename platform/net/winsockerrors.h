#pragma once
// Linux error numbers as Winsock's, for the stand-in's own files.

namespace ws {

int ErrorFromErrno(int error);
// A getaddrinfo or getnameinfo result; EAI_SYSTEM takes errno.
int ErrorFromLookup(int result, int savedErrno);
// Stores the Winsock number of errno as the last error and answers SOCKET_ERROR.
int FailWithErrno();
int Fail(int wsaError);

}  // namespace ws

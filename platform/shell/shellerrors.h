#pragma once
// Win32 error numbers of the failures the shell reports, and their HRESULTs.

#include <cstdint>

#include "platform/core/com.h"

enum : uint32_t {
  ERROR_SUCCESS = 0, ERROR_FILE_NOT_FOUND = 2, ERROR_PATH_NOT_FOUND = 3, ERROR_TOO_MANY_OPEN_FILES = 4,
  ERROR_ACCESS_DENIED = 5, ERROR_INVALID_HANDLE = 6, ERROR_NOT_ENOUGH_MEMORY = 8, ERROR_NOT_READY = 21, ERROR_GEN_FAILURE = 31,
  ERROR_SHARING_VIOLATION = 32, ERROR_FILE_EXISTS = 80, ERROR_INVALID_PARAMETER = 87,
  ERROR_DISK_FULL = 112, ERROR_INVALID_NAME = 123, ERROR_DIR_NOT_EMPTY = 145, ERROR_ALREADY_EXISTS = 183,
  ERROR_FILENAME_EXCED_RANGE = 206, ERROR_NO_MORE_ITEMS = 259, ERROR_DIRECTORY = 267, ERROR_NOT_FOUND = 1168,
  ERROR_CANCELLED = 1223,
};

inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);

constexpr HRESULT HRESULT_FROM_WIN32(uint32_t error) {
  return error == 0 ? S_OK : static_cast<HRESULT>((error & 0xFFFF) | 0x80070000u);
}
// What an operation the user cancelled returns.
inline constexpr HRESULT kCancelled = HRESULT_FROM_WIN32(ERROR_CANCELLED);
constexpr HRESULT MAKE_HRESULT(uint32_t severity, uint32_t facility, uint32_t code) {
  return static_cast<HRESULT>((severity << 31) | (facility << 16) | code);
}

// The platform's error number for an errno value (ERROR_ACCESS_DENIED for EACCES...).
uint32_t Win32ErrorFromErrno(int errnoValue);
inline HRESULT HResultFromErrno(int errnoValue) { return HRESULT_FROM_WIN32(Win32ErrorFromErrno(errnoValue)); }

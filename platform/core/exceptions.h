/*
 * Defines a hierarchy of exceptions rooted in Exception, which stores its message and hands it out
 * through what(). Most of the classes come from a macro that adds nothing but a name, so handlers
 * can catch one by its type or several by a shared base such as EStreamError. Classes for system
 * failures add a numeric code beside the message. The texts at the end are plain messages or
 * patterns for the code that throws.
 */
#pragma once
// The class library's exception classes, with its message texts.

#include <cstdint>
#include <stdexcept>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }
  // The pointer leads into message_, so it is valid only while this exception lives and until
  // SetMessage changes the text.
  const char* what() const noexcept override { return message_.c_str(); }

private:
  std::string message_;
};

// Base is a macro parameter, so the using line becomes, for instance, EStreamError::EStreamError
// and inherits the constructor that takes a message.
#define LUMORA_EXCEPTION(Name, Base)   \
  class Name : public Base {           \
  public:                              \
    using Base::Base;                  \
  };

// Silent exception: ends an operation without a message.
class EAbort : public Exception {
public:
  EAbort() : Exception("Operation aborted") {}
  using Exception::Exception;
};

// Order counts in this list: EStreamError has to stand before the classes that derive from it.
LUMORA_EXCEPTION(EInvalidGraphic, Exception)
LUMORA_EXCEPTION(EInvalidGraphicOperation, Exception)
LUMORA_EXCEPTION(EStreamError, Exception)
LUMORA_EXCEPTION(EReadError, EStreamError)
LUMORA_EXCEPTION(EWriteError, EStreamError)
LUMORA_EXCEPTION(EFOpenError, EStreamError)
LUMORA_EXCEPTION(EFCreateError, EStreamError)
LUMORA_EXCEPTION(EConvertError, Exception)
LUMORA_EXCEPTION(EOutOfResources, Exception)
LUMORA_EXCEPTION(EInvalidCast, Exception)
LUMORA_EXCEPTION(EInvalidOperation, Exception)
LUMORA_EXCEPTION(EListError, Exception)
LUMORA_EXCEPTION(EStringListError, Exception)
LUMORA_EXCEPTION(EIniFileException, Exception)
LUMORA_EXCEPTION(ERegistryException, Exception)
LUMORA_EXCEPTION(EThread, Exception)
LUMORA_EXCEPTION(EComponentError, Exception)
LUMORA_EXCEPTION(EDivByZero, Exception)
LUMORA_EXCEPTION(ERangeError, Exception)
LUMORA_EXCEPTION(EIntOverflow, Exception)

class EOutOfMemory : public Exception {
public:
  // Allows a throw without arguments; the inherited constructor still takes another text.
  EOutOfMemory() : Exception("Out of memory") {}
  using Exception::Exception;
};

// An operating-system failure carrying the errno-derived code.
class EOSError : public Exception {
public:
  EOSError(std::string message, int errorCode) : Exception(std::move(message)), errorCode_(errorCode) {}
  int ErrorCode() const { return errorCode_; }

private:
  int errorCode_;
};

// A COM-style failure carrying its HRESULT.
class EOleSysError : public Exception {
public:
  // HRESULT is an alias of int32_t, so the code keeps its sign and fits here without this header
  // including com.h.
  EOleSysError(std::string message, int32_t errorCode) : Exception(std::move(message)), errorCode_(errorCode) {}
  int32_t ErrorCode() const { return errorCode_; }

private:
  int32_t errorCode_;
};

#undef LUMORA_EXCEPTION

// The class library's standard texts.
namespace SysConst {
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SWriteError = "Stream write error";
inline constexpr const char* SFOpenError = "Cannot open file \"%s\". %s";
inline constexpr const char* SFCreateError = "Cannot create file \"%s\". %s";
inline constexpr const char* SOutOfResources = "Out of system resources";
// The argument given to Format must suit the placeholder: index 7 gives "List index out of bounds
// (7)".
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SDivByZero = "Division by zero";
inline constexpr const char* SRangeError = "Range check error";
inline constexpr const char* SIntOverflow = "Integer overflow";
inline constexpr const char* SInvalidCast = "Invalid class typecast";
inline constexpr const char* SScanLine = "Scan line index out of range";
inline constexpr const char* SInvalidBitmap = "Bitmap image is not valid";
inline constexpr const char* SAssignError = "Cannot assign a %s to a %s";
}  // namespace SysConst

#pragma once
// Streams of the class library: a polymorphic base with Read, Write and Seek,
// and file, memory and handle streams over it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.h"

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
  // Read returns what is there (possibly fewer bytes than asked, 0 at the end);
  // Write returns the bytes written.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Returns the new position. soEnd adds Offset (usually negative) to the size.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  // Position and Size are built on Seek, as the class library does.
  int64_t Position();
  void SetPosition(int64_t pos);
  virtual int64_t Size();
  virtual void SetSize(int64_t newSize);

  // Raise EReadError / EWriteError when not every byte moves.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies Count bytes from Source (the whole source from its start when 0).
  int64_t CopyFrom(TStream& source, int64_t count);
};

// A stream over a POSIX file descriptor it does not own.
class THandleStream : public TStream {
public:
  explicit THandleStream(int handle) : handle_(handle) {}
  int Handle() const { return handle_; }
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t newSize) override;

protected:
  int handle_;
};

// File modes: one access mode, or fmCreate; share modes are accepted and ignored.
enum : uint16_t {
  fmOpenRead = 0x0000, fmOpenWrite = 0x0001, fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000, fmShareExclusive = 0x0010, fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030, fmShareDenyNone = 0x0040,
  fmCreate = 0xFFFF,
};

class TFileStream : public THandleStream {
public:
  // Raises EFOpenError or EFCreateError with the system's reason.
  TFileStream(const std::string& fileName, uint16_t mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  const std::string& FileName() const { return fileName_; }

private:
  std::string fileName_;
};

class TMemoryStream : public TStream {
public:
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }
  void SetSize(int64_t newSize) override;

  uint8_t* Memory() { return data_.data(); }
  const uint8_t* Memory() const { return data_.data(); }
  void Clear();
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName);

private:
  std::vector<uint8_t> data_;
  int64_t position_ = 0;
};

#pragma once
// The structure of a TIFF stream: its header, the chain of image file
// directories (IFDs), and typed access to the entries of one directory.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TStream;

enum TTiffType : uint16_t {
  ttByte = 1,
  ttAscii = 2,
  ttShort = 3,
  ttLong = 4,
  ttRational = 5,
  ttSByte = 6,
  ttUndefined = 7,
  ttSShort = 8,
  ttSLong = 9,
  ttSRational = 10,
  ttFloat = 11,
  ttDouble = 12,
};
// Bytes of one value of the type; 0 for types TIFF does not define.
uint32_t TiffTypeSize(uint16_t Type);

inline constexpr int kTiffHeaderSize = 8;
inline constexpr int kTiffEntrySize = 12;

// The header: byte order and the offset of the first directory.
struct TTiffHeader {
  bool BigEndian = false;
  uint32_t FirstIfd = 0;
};
// Reads the 8 bytes at the stream's position; false without "II" or "MM".
bool ReadTiffHeader(TStream& S, TTiffHeader& Header);

// One directory of the chain and the place of the pointer that leads to it.
struct TTiffLink {
  int64_t Offset;
  uint16_t EntryCount;
  int64_t PointerPos;
};
struct TTiffChain {
  std::vector<TTiffLink> Ifds;
  int64_t EndPointerPos;  // the pointer after the last directory (or the header's)
};
// Walks the chain from the header at HeaderPos. It ends at a zero pointer, at
// a directory already visited, and at one whose entries or pointer lie
// outside the stream (a directory whose entries are there still counts).
TTiffChain WalkTiffChain(TStream& S, int64_t HeaderPos, const TTiffHeader& Header);

struct TTiffEntry {
  uint16_t Tag = 0, Type = 0;
  uint32_t Count = 0;
  uint8_t Field[4] = {};  // the value itself when it fits, else its offset
};

// The entries of one directory, read in the file's byte order.
class TTiffDirectory {
public:
  TTiffDirectory(TStream& S, bool BigEndian, const TTiffLink& Ifd);

  const TTiffEntry* Find(uint16_t Tag) const;
  // Value I of a BYTE, SHORT or LONG entry; Default when the tag is absent,
  // 0 for other types or values outside the entry or the stream.
  uint32_t Value(uint16_t Tag, uint32_t Default, uint32_t I = 0) const;
  // Every value of a BYTE, SHORT or LONG entry that the stream holds.
  std::vector<uint32_t> Values(uint16_t Tag) const;
  // Numerator / denominator (a zero denominator taken as 1); 0 when absent.
  double Rational(uint16_t Tag) const;
  // ASCII up to its first NUL; empty when absent.
  std::string Ascii(uint16_t Tag) const;

private:
  // The bytes of the entry's values that the stream holds.
  std::vector<uint8_t> Bytes(const TTiffEntry& E, uint64_t Count) const;
  uint32_t Load(const uint8_t* P, uint32_t Size) const;

  TStream& s_;
  bool bigEndian_;
  std::vector<TTiffEntry> entries_;
};

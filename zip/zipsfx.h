#pragma once
// Self-extracting archives: a stub program, a 256-byte header for it, then
// the archive. The header holds "MPU", a flag byte (the SFX options in bits
// 0-4, the overwrite mode in bits 5-6), the lengths of the caption, the
// default folder and the command line, then those texts, zero-padded.

#include <cstdint>
#include <string>

#include "zip/zipdirectory.h"

constexpr size_t kSfxHeaderSize = 256;
// The three texts together stay below this many bytes.
constexpr size_t kSfxTextsLimit = 250;

std::string SfxHeader(uint8_t Options, int OverWriteMode, const std::string& Caption, const std::string& DefaultDir,
                      const std::string& CommandLine);

// "ZipSFX.bin" at StubPath, in the program folder, or in DllDirectory; empty
// when none is there.
std::string FindSfxStub(const std::string& StubPath, const std::string& DllDirectory);

// What goes before the zip data: StubBytes bytes from the start of StubFile,
// then Header.
struct TSfxPrefix {
  std::string StubFile;
  int64_t StubBytes = 0;
  std::string Header;
  // The stored offsets count the zip data from here in the output; the
  // offsets of a new self-extractor are moved by the stub's size alone.
  int64_t StoredBase = 0;
};

// Writes Prefix and the zip data of Archive (read as Directory says) to
// Target through a temporary file beside it, with the file mode of
// ModeOf, and checks the sizes add up. Raises EZipArchiver; Target is then
// as it was.
void WriteSelfExtractor(const TSfxPrefix& Prefix, const std::string& Archive, const TZipDirectory& Directory,
                        const std::string& Target, const std::string& ModeOf);
// Writes the zip data of Archive alone to Target, a new file, with offsets from 0.
void WriteBareArchive(const std::string& Archive, const TZipDirectory& Directory, const std::string& Target);

#pragma once
// The records the zip component and the zip engine module exchange, field for
// field in the order of the component's wire format, with every address
// widened to 64 bits. Both sides are built from this header by the same
// compiler; a Boolean field holds -1 for true and 0 for false.

#include <cstdint>

extern "C" {

struct TZipEngineCallbackData {
  int32_t Reserved00;
  void* Caller;  // the parameter record's Caller
  int32_t Reserved0C;
  int32_t Action;  // a TZipEngineAction
  int32_t ErrorCode;  // with zeaMessage; 0 for a plain message
  int64_t SizeOrCount;  // 64 bits: files of 2 GB and more
  char Text[512];  // zero-terminated
};

// The engine's callback answers -1 to stop the work, 0 to go on.
using TZipEngineCallback = int32_t (*)(TZipEngineCallbackData*);

enum TZipEngineAction : int32_t {
  zeaNewFile = 1,
  zeaProgressStep = 2,
  zeaEndOfBatch = 3,
  zeaMessage = 4,
  zeaTotalFiles = 5,
  zeaTotalSize = 6,
};

// One step of zeaProgressStep: the engine reports each block of this many
// bytes read from a file.
constexpr int64_t kZipProgressBlock = 32768;

struct TZipEngineExecParams {
  uint64_t Handle;  // window for the engine's own windows; 0 when unattended
  void* Caller;
  int32_t Version;  // interface version, always 158
  TZipEngineCallback Callback;
  int32_t Trace;
  const char* Password;  // 81 bytes, zero-terminated
  int32_t Reserved18;
  int32_t Encrypt;
  int32_t HiddenFiles;
  int32_t Reserved24, Reserved28;
  int32_t NoSeparateDirs;
  int32_t Reserved30;
  int32_t Verbose;
  int32_t AlwaysTrue38;
  int32_t Level;
  int32_t Reserved40, Reserved44;
  int32_t JunkDirNames;
  int16_t Recurse;
  int16_t Reserved4E;
  int32_t AlwaysTrue50;
  int32_t ForceDOS;
  int32_t Move;
  int32_t Reserved5C;
  int32_t Update;
  int32_t Freshen;
  int32_t Reserved68;
  int32_t ZipTime;
  int32_t Reserved70, Reserved74;
  int32_t SpecCount;
  const char* ZipFileName;
};

struct TZipFileSpec {
  const char* FileSpec;
  uint8_t Reserved[100];
};

// Engines of versions above 150.
struct TZipEngineExecParamsV2 {
  TZipEngineExecParams Common;
  const char* TempDir;  // nullptr when none is given
  int32_t Reserved84, Reserved88;
  TZipFileSpec* FileSpecs;  // SpecCount entries
  uint8_t Reserved90[0xD4 - 0x90];
  int32_t Seven;
};

// Engines up to version 150.
constexpr int kZipMaxSpecsV1 = 4097;
struct TZipEngineExecParamsV1 {
  TZipEngineExecParams Common;
  int32_t Seven;
  const char* FileSpecs[kZipMaxSpecsV1];
};

// The engine's exports: the number of files added, and its version.
using TZipEngineExec = int32_t (*)(TZipEngineExecParams*);
using TGetZipEngineVersion = int32_t (*)();

}  // extern "C"

constexpr int32_t kZipInterfaceVersion = 158;

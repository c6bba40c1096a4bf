#pragma once
// Reading a shortcut into a record.

#include <cstdint>
#include <string>

#include "platform/shell/finddata.h"
#include "platform/shell/shelltypes.h"

struct TLinkData {
  std::string Path;
  uint8_t ValidFields = 0;  // 63 once every field was read
  std::string Description;
  std::string Arguments;
  std::string IconPath;
  int32_t IconIndex = 0;
  std::string WorkingDir;
  int32_t ShowCmd = 0;
  uint16_t HotKey = 0;
  bool NoUI = false;      // input: resolve without user interface
  PIDL IdList = nullptr;  // owned by the caller
  WIN32_FIND_DATA FindData;
};

// Loads and resolves the shortcut at path and reads its fields; the first
// failing step ends it with its HRESULT (fields read so far keep their
// values). IdList is the target's list when wantIdList, else nil.
HRESULT ResolveShellLink(const std::string& path, TLinkData& data, bool wantIdList);

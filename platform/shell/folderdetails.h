#pragma once
// The detail columns folders offer through IShellFolder2: file-system
// folders show Name, Size, Type, Date Modified (and Permissions, not shown by
// default); Computer shows Name, Type, Total Size and Free Space.

#include <cstdint>
#include <string>

#include "platform/shell/itemrecord.h"
#include "platform/shell/shelltypes.h"

enum class DetailsSet { FileSystem, Computer };

HRESULT DetailsColumnState(DetailsSet set, uint32_t column, uint32_t* state);
// item null asks for the column's header.
HRESULT DetailsOf(DetailsSet set, const ItemView* item, uint32_t column, SHELLDETAILS* details);

// "1 KB" for 1 to 1,024 bytes: kilobytes rounded up, with thousands separators.
std::string FormatKilobytes(uint64_t bytes);
// "512 bytes", "1.50 KB", "15.0 MB", "150 GB": three significant digits.
std::string FormatByteSize(uint64_t bytes);
// Local time, the locale's date and hours:minutes.
std::string FormatModified(int64_t mtimeNs);
// "drwxr-xr-x" as ls shows modes.
std::string FormatPermissions(uint32_t mode);

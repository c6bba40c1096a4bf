#pragma once
// The platform clipboard over the desktop's. One window at a time opens it,
// empties it and gives it blocks of bytes by format number, or reads them
// back. CF_DIB also goes out as image/bmp (a BMP file: a 14-byte file header
// before the packed DIB) so that other programs can paste it; formats
// registered by name travel as private MIME types. GUI thread only.

#include <optional>
#include <string>

#include "platform/core/com.h"
#include "platform/core/wintypes.h"

inline constexpr UINT CF_DIB = 8;

// False while another window has it open, or without a GUI application.
bool OpenClipboard(HWND hWndNewOwner);
// Ends the session; blocks handed out by GetClipboardData are freed.
bool CloseClipboard();
// Removes every format; needs the clipboard open.
bool EmptyClipboard();
// Copies the block's bytes under the format: unlike the platform, the caller
// keeps the block and frees it. Returns hMem, or null when the clipboard is
// not open, the format is neither CF_DIB nor registered, or hMem is null.
HGLOBAL SetClipboardData(UINT uFormat, HGLOBAL hMem);
// A copy of the format's bytes, owned by the clipboard until CloseClipboard;
// null when the clipboard is not open or holds no such format. CF_DIB is
// also read from another program's image/bmp.
HGLOBAL GetClipboardData(UINT uFormat);
bool IsClipboardFormatAvailable(UINT uFormat);
// Numbers from 0xC000 up, one per name, names compared without case; 0 for
// an empty name.
UINT RegisterClipboardFormat(const std::string& lpszFormat);
// The MIME type a format travels under between programs; "" for a number
// that is neither CF_DIB nor registered.
std::string ClipboardFormatMime(UINT uFormat);

// Bytes under one of the desktop's own MIME types (text/uri-list...), for
// data that other programs look for by that name. Both need the clipboard
// open; the getter answers nullopt when it holds no such type.
bool SetClipboardMimeData(const std::string& Mime, const std::string& Bytes);
std::optional<std::string> GetClipboardMimeData(const std::string& Mime);

#pragma once
// Files dropped from other programs, the platform's way: a window that
// accepts them receives WM_DROPFILES (posted) with a drop handle in WParam,
// reads the names with DragQueryFile and ends with DragFinish. Drops arrive
// from Qt as text/uri-list; local files only, their names as raw bytes,
// never cut.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/gui/window/winapi.h"

using HDROP = uintptr_t;

// The control whose window handle is Wnd (and the controls on it, unless
// they accept drops themselves) takes dropped files, or no longer does.
void DragAcceptFiles(HWND Wnd, bool Accept);

// Index 0xFFFFFFFF: the number of files. Buffer nullptr: the length of the
// name at Index. Otherwise copies at most Size - 1 bytes of it and a NUL,
// and answers the bytes copied. 0 for a handle or index that is not there.
UINT DragQueryFile(HDROP Drop, UINT Index, char* Buffer, UINT Size);
// The whole name at Index; "" when there is none.
std::string DragQueryFileName(HDROP Drop, UINT Index);
// Where the files were dropped, in the window's client coordinates; true
// when that lies in the client area.
bool DragQueryPoint(HDROP Drop, TPoint& Point);
// Frees the handle.
void DragFinish(HDROP Drop);

// The local file names of a text/uri-list (RFC 2483), percent-decoded to bytes.
std::vector<std::string> LocalFilesOfUriList(const std::string& UriList);

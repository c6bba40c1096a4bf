#pragma once
// Change notifications of folders over inotify, as waitable handles.
//
// A handle is signalled once a change that matches its filter has happened,
// and stays so until FindNextChangeNotification; a burst of changes between
// two waits makes one signal. Changes that miss the filter are dropped.
// A watch "with subtree" covers its folder and every folder below it on the
// same file system that the namespace reads (enumerates) while the watch
// exists or read shortly before: those are the folders that are shown.

#include <cstdint>
#include <string>

#include "platform/shell/waitobjects.h"

enum : uint32_t {
  FILE_NOTIFY_CHANGE_FILE_NAME = 0x1,  // names of files come or go; a file's contents change
  FILE_NOTIFY_CHANGE_DIR_NAME = 0x2,   // names of folders come or go
  FILE_NOTIFY_CHANGE_ATTRIBUTES = 0x4,
  FILE_NOTIFY_CHANGE_SIZE = 0x8,
  FILE_NOTIFY_CHANGE_LAST_WRITE = 0x10,
  FILE_NOTIFY_CHANGE_SECURITY = 0x100,
};

// INVALID_HANDLE_VALUE (errno set) when the folder cannot be watched: it is
// not there, not a folder, not readable, or the watch limit is reached.
HANDLE FindFirstChangeNotification(const std::string& path, bool watchSubtree, uint32_t filter);
// Re-arms the handle; false once the watched folder itself is gone (deleted,
// moved or unmounted).
bool FindNextChangeNotification(HANDLE handle);
bool FindCloseChangeNotification(HANDLE handle);

// The namespace calls this for each file-system folder it reads.
void NoteFolderEnumerated(const std::string& path);

#pragma once
// The desktop's MIME types of file extensions and its default application
// for a type (the mimeapps.list files of the freedesktop rules).

#include <string>
#include <vector>

// The MIME type of an extension (".png"): the types registered, which the
// programs hand down from their format table at start-up, else the shared
// MIME database's globs2 files; "" when unknown.
std::string MimeTypeForExtension(const std::string& Extension);
// Makes Type the answer for Extension (".png"), in any case of letters.
// A second registration of the extension replaces the first. Called at
// start-up, before any lookup.
void RegisterMimeType(const std::string& Extension, const std::string& Type);

// The mimeapps.list files in lookup order: the config folders, then the
// applications folders, each with the current desktops' own lists first.
std::vector<std::string> MimeAppsLists();
// The default application's desktop ID for the type: the first one listed in
// [Default Applications] of the lists, in order, whose entry exists; "" when none.
std::string DefaultApplication(const std::string& MimeType);
// The same, from the user's own lists only (those of XdgConfigHome() and of
// XdgDataHome()/applications): the default the user chose; "" when none.
std::string UserDefaultApplication(const std::string& MimeType);
// Takes the type's line out of XdgConfigHome()/mimeapps.list when Id is the
// first one it names, so that the lists after it answer again. False when the
// file cannot be written.
bool RemoveDefaultApplication(const std::string& MimeType, const std::string& Id);
// Makes Id the type's default in XdgConfigHome()/mimeapps.list. The type's
// line is changed in place or added, every other line is kept, and the file
// is replaced through a temporary file. False when it cannot be written.
bool SetDefaultApplication(const std::string& MimeType, const std::string& Id);

/*
 * Keeps the shell controls' captions, hints, messages and shortcut texts as compile-time constants
 * and hands them out as std::string copies.
 */
#pragma once
// The texts of the shell controls. Every text passes through ShConstText.

#include <array>
#include <string>

namespace ShConsts {
inline constexpr const char* SColumnName = "Name";
inline constexpr const char* SColumnSize = "Size";
inline constexpr const char* SColumnType = "Type";
inline constexpr const char* SColumnModified = "Modified";
inline constexpr const char* SSystemFolder = "System Folder";
// %s takes text, so the size has to be formatted first: 12 gives 12KB.
inline constexpr const char* SSizeKB = "%sKB";
inline constexpr const char* SNewFolder = "New Folder";
// The placeholders are numbered and appear out of order: %2 is the folder in the first line, %1
// follows as a paragraph of its own. A reworded text must keep both numbers.
inline constexpr const char* SCreateFolderFailed = "Unable to create the folder '%2'\n\n%1";
inline constexpr const char* SKeySelectAll = "Ctrl+A";
inline constexpr const char* SKeyDelete = "Del";
inline constexpr const char* SKeyCopy = "Ctrl+C";
inline constexpr const char* SKeyCut = "Ctrl+X";
inline constexpr const char* SKeyPaste = "Ctrl+V";
inline constexpr const char* SKeyRefresh = "F5";
inline constexpr const char* SKeyRename = "F2";
inline constexpr const char* SBrowseForFolder = "Browse for Folder";
inline constexpr const char* SBrowseFont = "MS Sans Serif";
inline constexpr const char* SOK = "OK";
inline constexpr const char* SCancel = "Cancel";
inline constexpr const char* SCreateFolder = "Create Folder";
inline constexpr const char* SCreateFolderHint = "Creates a new, empty folder.";
inline constexpr const char* SDelete = "Delete";
inline constexpr const char* SDeleteHint = "Deletes the selected items.";
}  // namespace ShConsts

// text must not be null, since a std::string cannot be built from a null pointer.
inline std::string ShConstText(const char* text) { return text; }

// The shortcut texts of the default key table, in its order: select all,
// delete, copy, cut, paste, refresh, rename.
inline std::array<std::string, 7> DefaultKeyTexts() {
  using namespace ShConsts;
  // Position carries the meaning: copy is at index 2, rename at 6. Too few entries would still
  // compile and leave empty strings at the end.
  return {ShConstText(SKeySelectAll), ShConstText(SKeyDelete), ShConstText(SKeyCopy), ShConstText(SKeyCut),
          ShConstText(SKeyPaste),     ShConstText(SKeyRefresh), ShConstText(SKeyRename)};
}

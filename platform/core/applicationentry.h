#pragma once
// Applications' desktop entry files of the freedesktop rules: finding one
// by its ID in the applications folders, reading its main group, and turning
// its Exec line into arguments and back.

#include <string>
#include <vector>

struct TApplicationEntry {
  std::string Path;       // the file found
  std::string Name, Exec;  // escapes undone
  std::vector<std::string> MimeTypes;
  // The type name of an entry we wrote ourselves; empty in everyone else's.
  std::string OwnType;
  bool Hidden = false;  // Hidden=true: as if the entry were not there
  bool Ours() const { return !OwnType.empty(); }
};

// XdgDataHome()/applications, then each XdgDataDirs()/applications.
std::vector<std::string> ApplicationFolders();
// An ID names a file of the applications folders: "name.desktop", no '/'.
bool ValidDesktopId(const std::string& Id);
// The first entry with that ID in lookup order; false when there is none or
// that first one is hidden (which hides the ID).
bool FindApplicationEntry(const std::string& Id, TApplicationEntry& Entry);
// The main group of an entry's text.
TApplicationEntry ParseApplicationEntry(const std::string& Text);

// Exec's arguments with quoting undone; the file codes (%f %F %u %U) become
// FileArgument (with none, they go as the other codes do), %% a percent sign;
// an argument that was only codes goes. Empty when the line is malformed (an
// unclosed quote).
std::vector<std::string> ExecArguments(const std::string& Exec, const std::string& FileArgument);
// An Exec line (string escapes included) that gives Arguments back, with
// FileArgument standing for %f; an argument is quoted only where it must be.
std::string ExecLine(const std::vector<std::string>& Arguments, const std::string& FileArgument);
// A value as a desktop file writes a string: backslash and line breaks escaped.
std::string EscapeDesktopString(const std::string& Value);

#pragma once
// The shell list's file filter: masks separated by ';' that non-folder items
// must match. It filters only while a fill or refresh of a folder with a
// path runs; "", "*" and "*.*" filter nothing.

#include <string>
#include <vector>

class TScShellListFilter {
public:
  const std::string& Text() const { return text_; }
  // False when the text is unchanged.
  bool SetText(const std::string& text);
  const std::vector<std::string>& Masks() const { return masks_; }

  // Before a fill or refresh; an empty path (a virtual folder) filters nothing.
  void Begin(const std::string& folderPath);
  void End() { active_ = false; }
  bool Active() const { return active_; }
  // Folders always pass; files only when some mask takes their name.
  bool Matches(const std::string& name, bool isFolder) const;

private:
  std::string text_;
  std::vector<std::string> masks_;
  bool active_ = false;
};

/*
 * Finds the MIME type for a file extension and reads or changes the default application for a
 * type. Types registered in the process come before the globs2 databases. Defaults are looked up
 * through the mimeapps.list files in the order MimeAppsLists gives, and the first list naming an
 * application that exists wins. Changes go only to the list in the user's configuration folder,
 * through ReplaceFileLocked, so the edit is made on content read under the lock.
 */
#include "platform/core/mimeapps.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/core/applicationentry.h"
#include "platform/core/initext.h"
#include "platform/core/lockedfile.h"
#include "platform/core/sysutils.h"
#include "platform/core/xdgdirs.h"

namespace {

constexpr const char* kDefaults = "Default Applications";

// A file that is missing or cannot be opened reads as empty text, so callers need no separate
// check.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The best match of "*<ext>" in a globs2 file ("weight:type:glob[:flags]"), heaviest first.
void MatchGlobs2(const std::string& text, const std::string& ext, int& bestWeight, std::string& best) {
  const std::string glob = "*" + LowerCase(ext);
  for (size_t pos = 0; pos < text.size();) {
    // Without a line feed find returns npos, and the minimum turns that into the end of the text.
    size_t nl = std::min(text.find('\n', pos), text.size());
    const std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (line.empty() || line[0] == '#') continue;
    size_t c1 = line.find(':'), c2 = c1 == std::string::npos ? c1 : line.find(':', c1 + 1);
    if (c2 == std::string::npos) continue;
    size_t c3 = line.find(':', c2 + 1);
    const std::string pattern = line.substr(c2 + 1, c3 == std::string::npos ? std::string::npos : c3 - c2 - 1);
    const bool caseSensitive = c3 != std::string::npos && line.find("cs", c3) != std::string::npos;
    // A pattern flagged "cs" must match the extension exactly, so "*.C" fits ".C" but not ".c".
    // Other patterns are compared in lower case on both sides.
    if (caseSensitive ? pattern != "*" + ext : LowerCase(pattern) != glob) continue;
    const int weight = StrToIntDef(line.substr(0, c1), 50);
    // Only a greater weight replaces the best match, so on a tie the earlier line or the earlier
    // folder wins.
    if (weight > bestWeight) bestWeight = weight, best = line.substr(c1 + 1, c2 - c1 - 1);
  }
}

// The first ID of the type's default line in List whose entry exists; "" when none.
std::string DefaultIn(const std::string& List, const std::string& MimeType) {
  std::string value;
  if (!TIniText(ReadText(List)).Find(kDefaults, MimeType, value)) return {};
  for (size_t start = 0; start < value.size();) {
    size_t end = std::min(value.find(';', start), value.size());
    const std::string id = Trim(value.substr(start, end - start));
    TApplicationEntry entry;
    // For "a.desktop;b.desktop" with only the second one installed, the result is b.desktop.
    if (FindApplicationEntry(id, entry)) return id;
    start = end + 1;
  }
  return {};
}

bool IsUserList(const std::string& List) {
  // The added slash keeps a sibling such as "/home/u/.config2" from matching "/home/u/.config".
  const auto within = [&](const std::string& Folder) { return List.rfind(Folder + "/", 0) == 0; };
  return within(XdgConfigHome()) || within(XdgDataHome() + "/applications");
}

// The picture types the desktop must know even without a MIME database.
std::vector<std::pair<std::string, std::string>>& RegisteredTypes() {
  // Built at the first call, so types can be registered even during static initialisation.
  static std::vector<std::pair<std::string, std::string>> types;
  return types;
}

}  // namespace

void RegisterMimeType(const std::string& Extension, const std::string& Type) {
  for (auto& [extension, type] : RegisteredTypes())
    if (SameText(Extension, extension)) {
      type = Type;
      return;
    }
  RegisteredTypes().emplace_back(Extension, Type);
}

std::string MimeTypeForExtension(const std::string& Extension) {
  for (const auto& [extension, type] : RegisteredTypes())
    if (SameText(Extension, extension)) return type;
  // The extension must include its dot and at least one more character; "png" and "." give an
  // empty type.
  if (Extension.size() < 2 || Extension[0] != '.') return {};
  // Starts below zero so that a pattern of weight 0 can still match.
  int weight = -1;
  std::string type;
  // The user's data folder comes first and so wins ties of weight.
  std::vector<std::string> dirs{XdgDataHome()};
  for (const std::string& d : XdgDataDirs()) dirs.push_back(d);
  for (const std::string& d : dirs) MatchGlobs2(ReadText(d + "/mime/globs2"), Extension, weight, type);
  return type;
}

std::vector<std::string> MimeAppsLists() {
  std::vector<std::string> desktops;
  if (const char* current = std::getenv("XDG_CURRENT_DESKTOP")) {
    for (const char* p = current; *p;) {
      const char* end = p;
      while (*end && *end != ':') ++end;
      // Empty parts are skipped and names lowered, so "A::B" gives "a" and "b".
      if (end > p) desktops.push_back(LowerCase(std::string(p, end)));
      p = *end ? end + 1 : end;
    }
  }
  std::vector<std::string> folders{XdgConfigHome()};
  for (const std::string& d : XdgConfigDirs()) folders.push_back(d);
  for (const std::string& d : ApplicationFolders()) folders.push_back(d);
  std::vector<std::string> lists;
  for (const std::string& folder : folders) {
    // Within a folder the desktop's own lists precede the general one, but an earlier folder beats
    // a later one whatever the desktop.
    for (const std::string& desktop : desktops) lists.push_back(folder + "/" + desktop + "-mimeapps.list");
    lists.push_back(folder + "/mimeapps.list");
  }
  return lists;
}

std::string DefaultApplication(const std::string& MimeType) {
  for (const std::string& list : MimeAppsLists())
    if (std::string id = DefaultIn(list, MimeType); !id.empty()) return id;
  return {};
}

std::string UserDefaultApplication(const std::string& MimeType) {
  for (const std::string& list : MimeAppsLists())
    if (IsUserList(list))
      if (std::string id = DefaultIn(list, MimeType); !id.empty()) return id;
  return {};
}

bool RemoveDefaultApplication(const std::string& MimeType, const std::string& Id) {
  const std::string list = XdgConfigHome() + "/mimeapps.list";
  // Nothing can be set in a missing or empty list, so no file is created or locked.
  if (ReadText(list).empty()) return true;
  return ReplaceFileLocked(list, TReplaceOptions{0644, false}, [&](std::string& content, bool) {
    TIniText text(content);
    std::string value;
    // Only the first ID counts as the default. With "a.desktop;b.desktop", removing b.desktop
    // changes nothing, while removing a.desktop deletes the whole line. Returning true with the
    // content untouched makes ReplaceFileLocked report success without writing.
    if (!text.Find(kDefaults, MimeType, value) || Trim(value.substr(0, value.find(';'))) != Id) return true;
    text.DeleteKey(kDefaults, MimeType);
    content = text.Content();
    return true;
  });
}

bool SetDefaultApplication(const std::string& MimeType, const std::string& Id) {
  // These characters would break the line format: "=" would end the key early, a leading "[" would
  // start a section and a line break would split the entry.
  if (MimeType.empty() || MimeType.find_first_of("=[]\r\n") != std::string::npos || !ValidDesktopId(Id)) return false;
  // Must come first, because opening the list can create the file but not its folder.
  if (!ForcePrivateDirectories(XdgConfigHome())) return false;
  return ReplaceFileLocked(XdgConfigHome() + "/mimeapps.list", TReplaceOptions{0644, false},
                           [&](std::string& content, bool) {
                             TIniText text(content);
                             // Replaces the entire value, so IDs listed there before are dropped.
                             text.SetValue(kDefaults, MimeType, Id + ";");
                             content = text.Content();
                             return true;
                           });
}

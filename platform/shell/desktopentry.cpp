/*
 * Picks shortcut keys out of a parsed desktop group and turns file URLs into local paths.
 */
#include "platform/shell/desktopentry.h"

#include "platform/core/desktopgroup.h"
#include "platform/core/fileuri.h"

std::optional<DesktopEntry> ParseDesktopEntry(const std::string& text) {
  const std::optional<TDesktopGroup> group = ReadDesktopGroup(text);
  if (!group) return std::nullopt;
  // Positional initialisation: the keys must stay in the order of DesktopEntry's fields.
  return DesktopEntry{DesktopValue(*group, "Type"), DesktopValue(*group, "URL"),  DesktopValue(*group, "Exec"),
                      DesktopValue(*group, "Path"), DesktopValue(*group, "Icon"), DesktopValue(*group, "Comment")};
}

std::string PathOfFileUrl(const std::string& url) { return LocalPathOfFileUri(url).value_or(std::string()); }

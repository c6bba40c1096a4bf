/*
 * Turns the platform's filter string into Qt name filters in two stages. ParseFileFilter cuts it
 * at '|' into pairs and each mask list at ';', and QtNameFilter builds one Qt entry from one pair,
 * rewriting its masks.
 */
#include "platform/gui/dialogs/filefilter.h"

#include <QStringList>

#include "platform/core/sysutils.h"
#include "platform/gui/window/qtstring.h"

namespace {

// Empty parts are kept, so descriptions and masks stay paired by position: "A||B|*.b" gives "A",
// "", "B" and "*.b".
std::vector<std::string> Split(const std::string& Text, char Separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = Text.find(Separator, start);
    parts.push_back(Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

QString QtPattern(const std::string& Mask) {
  if (Mask == "*.*") return "*";
  QString pattern;
  for (const QChar c : ToQString(Mask)) {
    // Characters without two cases pass unchanged, which keeps the wildcards working.
    if (c.isLetter() && c.toLower() != c.toUpper()) pattern += QString("[%1%2]").arg(c.toLower(), c.toUpper());
    else pattern += c;
  }
  return pattern;
}

}  // namespace

std::vector<TFileFilter> ParseFileFilter(const std::string& Filter) {
  std::vector<TFileFilter> filters;
  if (Filter.empty()) return filters;
  const std::vector<std::string> parts = Split(Filter, '|');
  // An empty description ends the list, as the platform's double NUL does.
  for (size_t i = 0; i < parts.size() && !parts[i].empty(); i += 2) {
    TFileFilter f{parts[i], {}};
    for (const std::string& mask : Split(i + 1 < parts.size() ? parts[i + 1] : "*.*", ';'))
      if (!Trim(mask, " ").empty()) f.Masks.push_back(Trim(mask, " "));
    filters.push_back(std::move(f));
  }
  return filters;
}

QString QtNameFilter(const TFileFilter& Filter) {
  QStringList patterns;
  for (const std::string& mask : Filter.Masks) patterns << QtPattern(mask);
  // A masks part that was present but blank leaves Masks empty, and the entry then matches every
  // name.
  if (patterns.isEmpty()) patterns << "*";
  // The description may hold parentheses of its own; Qt reads the last pair.
  return ToQString(Filter.Description) + " (" + patterns.join(' ') + ")";
}

/*
 * Splits INI text into a table of lines with byte offsets into that text, and answers lookups and
 * edits from the table. A lookup goes from a section header to the keys below it, and the first
 * match wins at both levels. Each edit works out a byte range and hands it to Replace, which
 * changes the text and parses it again. Offsets taken before an edit are stale afterwards and must
 * be read from the table again.
 */
#include "platform/core/initext.h"

#include "platform/core/sysutils.h"

namespace {

// A stray CR (one not ending a line) counts as a blank, so that ending a line
// later cannot change what the line says.
// Blanks around names and values; a line's CR too.
std::string TrimBlanks(const std::string& s) { return Trim(s, " \t\r"); }

// Removes one outer pair of equal quotes. Values are trimmed before they get here, so blanks
// inside the quotes survive, and a value that is a single quote character stays whole.
std::string Unquote(const std::string& v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

TIniText::TIniText(std::string content) : content_(std::move(content)) { Parse(); }

void TIniText::Parse() {
  lines_.clear();
  size_t pos = 0;
  while (pos < content_.size()) {
    TLine line;
    line.begin = pos;
    size_t nl = content_.find('\n', pos);
    line.end = nl == std::string::npos ? content_.size() : nl + 1;
    line.textEnd = nl == std::string::npos ? content_.size() : nl;
    // For "a=1" with CR LF at offset 0, the line feed is at 4, so end is 5 and textEnd drops from
    // 4 to 3.
    if (nl != std::string::npos && line.textEnd > line.begin && content_[line.textEnd - 1] == '\r') --line.textEnd;
    std::string text = TrimBlanks(content_.substr(line.begin, line.textEnd - line.begin));
    if (!text.empty() && text[0] == '[') {
      line.kind = TKind::Section;
      size_t close = text.find(']');
      line.name = TrimBlanks(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else if (!text.empty() && text[0] != ';') {
      // The first "=" splits the line, so "a=b=c" is key a with value b=c. A line without one
      // stays Other.
      size_t eq = text.find('=');
      if (eq != std::string::npos) {
        line.kind = TKind::Key;
        line.name = TrimBlanks(text.substr(0, eq));
        line.value = TrimBlanks(text.substr(eq + 1));
      }
    }
    lines_.push_back(std::move(line));
    pos = lines_.back().end;
  }
}

size_t TIniText::FindSection(const std::string& section) const {
  const std::string wanted = TrimBlanks(section);
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == TKind::Section && SameText(lines_[i].name, wanted)) return i;
  return npos;
}

size_t TIniText::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != TKind::Section) ++i;
  return i;
}

size_t TIniText::FindKey(size_t header, const std::string& key) const {
  const std::string wanted = TrimBlanks(key);
  for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
    if (lines_[i].kind == TKind::Key && SameText(lines_[i].name, wanted)) return i;
  return npos;
}

bool TIniText::Find(const std::string& section, const std::string& key, std::string& value) const {
  size_t header = FindSection(section);
  if (header == npos) return false;
  size_t line = FindKey(header, key);
  if (line == npos) return false;
  value = Unquote(lines_[line].value);
  return true;
}

std::vector<std::string> TIniText::SectionNames() const {
  std::vector<std::string> names;
  // For a repeated header FindSection returns the earlier index, so the name is listed once.
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == TKind::Section && FindSection(lines_[i].name) == i) names.push_back(lines_[i].name);
  return names;
}

std::vector<std::pair<std::string, std::string>> TIniText::SectionEntries(const std::string& section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  size_t header = FindSection(section);
  if (header == npos) return entries;
  for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
    if (lines_[i].kind == TKind::Key && FindKey(header, lines_[i].name) == i)
      entries.emplace_back(lines_[i].name, Unquote(lines_[i].value));
  return entries;
}

// Takes the style of the first line break, so added lines match the text; without any break it is
// LF.
std::string TIniText::LineBreak() const {
  size_t nl = content_.find('\n');
  return nl != std::string::npos && nl > 0 && content_[nl - 1] == '\r' ? "\r\n" : "\n";
}

void TIniText::Replace(size_t begin, size_t end, const std::string& text) {
  content_.replace(begin, end - begin, text);
  Parse();
}

void TIniText::TerminateLine(size_t index) {
  const TLine& line = lines_[index];
  // The two offsets are equal only on a last line that has no line feed.
  if (line.end == line.textEnd) Replace(line.end, line.end, LineBreak());
}

void TIniText::SetValue(const std::string& section, const std::string& key, const std::string& value) {
  const std::string entry = TrimBlanks(key) + "=" + value;
  size_t header = FindSection(section);
  if (header == npos) {
    if (!lines_.empty()) TerminateLine(lines_.size() - 1);
    const std::string br = LineBreak();
    Replace(content_.size(), content_.size(), "[" + TrimBlanks(section) + "]" + br + entry + br);
    return;
  }
  if (size_t line = FindKey(header, key); line != npos) {
    // Stopping at textEnd leaves the line's own break in place.
    Replace(lines_[line].begin, lines_[line].textEnd, entry);
    return;
  }
  // The header itself is the anchor when the section has no keys. With the lines [A], x=1, blank,
  // [B], a new key lands right after x=1, so the blank line still separates the sections.
  size_t after = header;
  for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
    if (lines_[i].kind == TKind::Key) after = i;
  TerminateLine(after);
  // TerminateLine may have parsed the text again, but it adds no line, so the index still holds
  // while the offset is read anew.
  Replace(lines_[after].end, lines_[after].end, entry + LineBreak());
}

void TIniText::DeleteKey(const std::string& section, const std::string& key) {
  size_t header = FindSection(section);
  if (header == npos) return;
  // Cutting up to end takes the line break too, so no blank line remains.
  if (size_t line = FindKey(header, key); line != npos) Replace(lines_[line].begin, lines_[line].end, "");
}

void TIniText::DeleteSection(const std::string& section) {
  size_t header = FindSection(section);
  if (header == npos) return;
  size_t end = SectionEnd(header);
  Replace(lines_[header].begin, end < lines_.size() ? lines_[end].begin : content_.size(), "");
}

#pragma once
// The text of an INI file as the profile functions see it: lines of sections,
// keys and anything else, edited so that untouched lines keep every byte.

#include <string>
#include <utility>
#include <vector>

class TIniText {
public:
  explicit TIniText(std::string content);
  const std::string& Content() const { return content_; }

  // The first matching key of the first matching section, trimmed and unquoted.
  bool Find(const std::string& section, const std::string& key, std::string& value) const;
  std::vector<std::string> SectionNames() const;
  // Each key of the section once, with the value Find gives for it.
  std::vector<std::pair<std::string, std::string>> SectionEntries(const std::string& section) const;

  // Changes the first match in place, or adds the key after the section's last
  // key, or appends the section at the end.
  void SetValue(const std::string& section, const std::string& key, const std::string& value);
  void DeleteKey(const std::string& section, const std::string& key);
  void DeleteSection(const std::string& section);

private:
  enum class TKind { Other, Section, Key };
  struct TLine {
    size_t begin = 0, textEnd = 0, end = 0;  // end is past the line break
    TKind kind = TKind::Other;
    std::string name, value;  // section name, or trimmed key and raw trimmed value
  };

  void Parse();
  // Index of the first matching section header, or npos.
  size_t FindSection(const std::string& section) const;
  // One past the last line of the section that starts at `header`.
  size_t SectionEnd(size_t header) const;
  size_t FindKey(size_t header, const std::string& key) const;
  std::string LineBreak() const;
  // Makes sure the line ends with a line break, so that text can follow it.
  void TerminateLine(size_t index);
  void Replace(size_t begin, size_t end, const std::string& text);

  std::string content_;
  std::vector<TLine> lines_;
  static constexpr size_t npos = static_cast<size_t>(-1);
};

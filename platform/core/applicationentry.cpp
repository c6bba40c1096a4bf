/*
 * Looks up desktop entry files, parses them, and converts Exec lines to argument lists and back.
 * Lookup walks the application folders in order and parses the first file it can open for an ID.
 * ExecLine doubles percent signs, quotes, then escapes the string; reading undoes those layers in
 * the opposite order, so the two directions must change together. No state is kept between calls.
 */
#include "platform/core/applicationentry.h"

#include <fstream>
#include <iterator>

#include "platform/core/desktopgroup.h"
#include "platform/core/xdgdirs.h"

namespace {

// found separates a file that could not be opened from an empty one, since both give an empty
// string.
std::string ReadWholeFile(const std::string& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = in.good();
  return found ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) : std::string();
}

std::vector<std::string> SplitList(const std::string& v) {
  std::vector<std::string> items;
  for (size_t start = 0; start < v.size();) {
    // Clamping npos to the size keeps a last item that has no ';' after it; "a;;b" gives a and b,
    // the empty item being skipped.
    size_t end = std::min(v.find(';', start), v.size());
    if (end > start) items.push_back(v.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// Characters that make the Exec rules want an argument in quotes.
bool NeedsQuotes(const std::string& a) {
  // An empty argument needs quotes, or it would vanish when the line is split again.
  return a.empty() || a.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
}

std::string PercentsDoubled(const std::string& a) {
  std::string out;
  for (char c : a) out += c == '%' ? std::string("%%") : std::string(1, c);
  return out;
}

}  // namespace

std::vector<std::string> ApplicationFolders() {
  std::vector<std::string> folders{XdgDataHome() + "/applications"};
  for (const std::string& dir : XdgDataDirs()) folders.push_back(dir + "/applications");
  return folders;
}

bool ValidDesktopId(const std::string& Id) {
  const std::string suffix = ".desktop";
  // The size test comes first so that the subtraction cannot wrap, and it also refuses a bare
  // ".desktop".
  return Id.size() > suffix.size() && Id.compare(Id.size() - suffix.size(), suffix.size(), suffix) == 0 &&
         Id.find('/') == std::string::npos && Id[0] != '.';
}

TApplicationEntry ParseApplicationEntry(const std::string& Text) {
  TApplicationEntry entry;
  const std::optional<TDesktopGroup> group = ReadDesktopGroup(Text);
  if (!group) return entry;
  entry.Name = DesktopValue(*group, "Name");
  entry.Exec = DesktopValue(*group, "Exec");
  entry.MimeTypes = SplitList(DesktopValue(*group, "MimeType"));
  entry.OwnType = DesktopValue(*group, "X-Lumora-Type");
  entry.Hidden = DesktopValue(*group, "Hidden") == "true";
  return entry;
}

bool FindApplicationEntry(const std::string& Id, TApplicationEntry& Entry) {
  if (!ValidDesktopId(Id)) return false;
  for (const std::string& folder : ApplicationFolders()) {
    bool found = false;
    const std::string text = ReadWholeFile(folder + "/" + Id, found);
    if (!found) continue;
    Entry = ParseApplicationEntry(text);
    Entry.Path = folder + "/" + Id;
    // A hidden entry ends the search here, so one in an earlier folder masks a visible one further
    // on. Entry is filled in even when the result is false.
    return !Entry.Hidden;
  }
  return false;
}

std::vector<std::string> ExecArguments(const std::string& Exec, const std::string& FileArgument) {
  // Quotes group; inside them a backslash takes the next character literally.
  std::vector<std::string> words;
  std::string word;
  // inWord is kept apart from word being empty, so that a pair of quotes with nothing inside still
  // yields an argument.
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < Exec.size(); ++i) {
    const char c = Exec[i];
    if (quoted) {
      if (c == '"') quoted = false;
      else if (c == '\\' && i + 1 < Exec.size()) word += Exec[++i];
      else word += c;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word), word.clear();
      inWord = false;
    } else {
      inWord = true;
      if (c == '"') quoted = true;
      else word += c;
    }
  }
  if (quoted) return {};
  if (inWord) words.push_back(word);

  // Codes are expanded only after splitting, so a file name with spaces stays one argument: app %f
  // with "/a b" gives "app" and "/a b".
  std::vector<std::string> args;
  for (const std::string& text : words) {
    std::string arg;
    bool dropped = false;
    for (size_t i = 0; i < text.size(); ++i) {
      // A percent sign at the very end has no code after it and is kept as it stands.
      if (text[i] != '%' || i + 1 == text.size()) {
        arg += text[i];
        continue;
      }
      const char code = text[++i];
      if (code == '%') arg += '%';
      else if ((code == 'f' || code == 'F' || code == 'u' || code == 'U') && !FileArgument.empty()) arg += FileArgument;
      else dropped = true;  // icon, caption, entry path and the deprecated codes
    }
    // "%i" alone leaves nothing and goes, "--x=%i" stays as "--x=", and an argument that was empty
    // from the start is kept.
    if (!arg.empty() || !dropped) args.push_back(arg);
  }
  return args;
}

std::string ExecLine(const std::vector<std::string>& Arguments, const std::string& FileArgument) {
  std::string line;
  for (const std::string& a : Arguments) {
    std::string word;
    // Only a whole match becomes the code. With FileArgument "%1", the argument "%1" is written
    // %f, but "x%1" becomes "x%%1".
    if (a == FileArgument) {
      word = "%f";
    } else if (NeedsQuotes(a)) {
      word = "\"";
      for (char c : PercentsDoubled(a)) {
        // These four stay special inside quotes. The backslash added here is doubled by the final
        // escaping, so a$b ends up as "a\\$b" in the file.
        if (c == '"' || c == '`' || c == '$' || c == '\\') word += '\\';
        word += c;
      }
      word += '"';
    } else {
      word = PercentsDoubled(a);
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return EscapeDesktopString(line);
}

std::string EscapeDesktopString(const std::string& Value) {
  std::string out;
  for (char c : Value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

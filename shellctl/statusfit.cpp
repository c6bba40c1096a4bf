#include "shellctl/statusfit.h"

#include "platform/core/paths.h"

namespace {

// One step of the folder part: its first folder gives way to ".../".
std::string DropFirstFolder(const std::string& Folder) {
  if (Folder == "/.../") return ".../";
  const bool rooted = !Folder.empty() && Folder[0] == '/';
  std::string body = rooted ? Folder.substr(1) : Folder;
  if (!body.empty() && body[0] == '.') body = body.size() > 4 ? body.substr(4) : "";
  const size_t slash = body.find('/');
  body = slash == std::string::npos ? "" : ".../" + body.substr(slash + 1);
  std::string result = rooted ? "/" + body : body;
  return result == "/" ? "" : result;
}

std::string FitPath(const std::string& Text, int Width, const TTextMeasure& Measure) {
  std::string folder = ExtractFilePath(Text);
  const std::string name = ExtractFileName(Text);
  // Each step shortens the folder part or empties it; the bound only makes that plain.
  for (size_t steps = 0; steps <= Text.size() + 2 && !folder.empty() && Measure(folder + name) > Width; ++steps)
    folder = DropFirstFolder(folder);
  return folder + name;
}

// Drops the last character, all of its UTF-8 bytes.
void DropLastCharacter(std::string& Text) {
  while (!Text.empty() && (static_cast<unsigned char>(Text.back()) & 0xC0) == 0x80) Text.pop_back();
  if (!Text.empty()) Text.pop_back();
}

std::string FitText(const std::string& Text, int Width, const TTextMeasure& Measure) {
  if (Measure(Text) <= Width) return Text;
  std::string base = Text;
  while (!base.empty() && Measure(base + "...") > Width) DropLastCharacter(base);
  return base + "...";
}

}  // namespace

std::string FitStatusText(const std::string& Text, int Width, bool IsFolderPath, const TTextMeasure& Measure) {
  return IsFolderPath ? FitPath(Text, Width, Measure) : FitText(Text, Width, Measure);
}

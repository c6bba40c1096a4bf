// What gsettings and xfconf-query print, read back by the desktop wallpaper
// setting. The first byte picks the desktop; the rest are the answers to the
// tools' calls in turn, each an exit status byte and the output up to a NUL.
// A picture read back is a local path or nothing; writing it back, or a name
// full of quotes and blanks, asks the tools with argument vectors whose value
// reads back as the picture, and names only properties of a picture or its
// style, each on one line.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/childprocess.h"
#include "platform/gui/system/desktopbackground.h"

namespace {

struct TAnswers {
  const uint8_t* at;
  const uint8_t* end;
  std::vector<std::vector<std::string>> calls;

  int Next(const std::vector<std::string>& args, std::string* output) {
    calls.push_back(args);
    if (at == end) return 1;
    const int status = *at++ & 1;
    std::string text;
    while (at != end && *at != 0) text += static_cast<char>(*at++);
    if (at != end) ++at;
    if (output) *output = text;
    return status;
  }
};

const char* const kDesktops[] = {"GNOME", "X-Cinnamon", "MATE", "XFCE"};

// The value a set call gives the tool for the picture, or nullptr.
const std::string* PictureValue(const std::vector<std::string>& call) {
  if (call[0] == "gsettings" && call.size() == 5 && call[1] == "set" && call[3].starts_with("picture-") &&
      call[3] != "picture-options")
    return &call[4];
  if (call[0] == "xfconf-query" && call.size() >= 7 && call[4].ends_with("/last-image")) return &call.back();
  return nullptr;
}

void CheckWrite(TAnswers& answers, TDesktopBackground& background, const TDesktopWallpaper& want, bool uri,
                bool xfconf) {
  answers.calls.clear();
  background.Write(want);
  for (const auto& call : answers.calls) {
    for (const std::string& arg : call)
      if (arg.find('\0') != std::string::npos) __builtin_trap();
    if (xfconf) {
      if (call.size() < 4 || call[3] != "-l") {
        if (call.size() < 5 || call[3] != "-p") __builtin_trap();
        const std::string& property = call[4];
        if (property.find('\n') != std::string::npos) __builtin_trap();
        if (!property.ends_with("/last-image") && !property.ends_with("/image-style")) __builtin_trap();
      }
    }
    if (const std::string* value = PictureValue(call)) {
      const std::string picture = xfconf ? *value : ParseGVariantString(*value);
      if ((uri ? FileUriToPath(picture) : picture) != want.Path) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int desktop = data[0] % 4;
  const bool uri = desktop < 2, xfconf = desktop == 3;
  setenv("XDG_CURRENT_DESKTOP", kDesktops[desktop], 1);
  TAnswers answers{data + 1, data + size, {}};
  SetProgramRunner([&](const std::vector<std::string>& args, std::string* output) { return answers.Next(args, output); });
  const auto background = CurrentDesktopBackground();
  if (!background) __builtin_trap();

  TDesktopWallpaper current;
  if (background->Read(current)) {
    if (uri && !current.Path.empty() && current.Path[0] != '/') __builtin_trap();
    CheckWrite(answers, *background, current, uri, xfconf);
  }
  CheckWrite(answers, *background, {"/tmp/it's a \"quoted\" \\ name.png", TWallpaperMode::Tiled}, uri, xfconf);
  SetProgramRunner(nullptr);
  return 0;
}

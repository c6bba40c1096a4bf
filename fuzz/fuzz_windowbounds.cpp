// The window place read back from "settings.ini" (anyone may edit it): the
// integers are read as the programs read them, from the window's section of
// the text, and whatever they say the bounds the programs give the window lie
// on the work area, and bounds already on it stay as they are.
//
// Input: a byte choosing the work area, then the text of the file.

#include <cstdint>
#include <string>

#include "appcore/formposition.h"
#include "platform/core/initext.h"
#include "platform/core/sysutils.h"

namespace {

// As TIniFile::ReadInteger reads a key of the file.
int32_t ReadInteger(const TIniText& text, const char* key, int32_t fallback) {
  std::string value;
  return text.Find("frmMainPosition", key, value) ? StrToIntDef(value, fallback) : fallback;
}

bool Inside(const TRect& r, const TRect& area) {
  return r.Left >= area.Left && r.Top >= area.Top && r.Right <= area.Right && r.Bottom <= area.Bottom &&
         r.Left <= r.Right && r.Top <= r.Bottom;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // A single screen, a second one left of the first, and a tiny one.
  static const TRect kAreas[] = {{0, 0, 1600, 1168}, {-1920, 24, 0, 1080}, {5, 5, 6, 7}};
  const TRect& area = kAreas[data[0] % 3];
  const TIniText text(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  const int32_t left = ReadInteger(text, "Left", area.Left), top = ReadInteger(text, "Top", area.Top);
  const int32_t right = ReadInteger(text, "Right", area.Right), bottom = ReadInteger(text, "Bottom", area.Bottom);
  const TRect kept = KeepOnArea(left, top, right, bottom, area);
  if (!Inside(kept, area)) __builtin_trap();
  if (Inside(TRect{left, top, right, bottom}, area) && !(kept == TRect{left, top, right, bottom})) __builtin_trap();
  // A window already placed by the rule is where the rule leaves it.
  if (!(KeepOnArea(kept.Left, kept.Top, kept.Right, kept.Bottom, area) == kept)) __builtin_trap();
  return 0;
}

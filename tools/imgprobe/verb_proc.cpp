// imgprobe proc OPERATION [ARGS] IN.ppm OUT.ppm: one processing operation
// over the whole picture, as the processing component runs it.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "imaging/base/bitmaproutines.h"
#include "imaging/processing/rasterproc.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "tools/imgprobe/ppmio.h"
#include "tools/probeverbs/verbs.h"

namespace {

using Args = std::vector<std::string>;

// One entry of the operation table. ProcVerb finds it by name, checks the argument count against
// argCounts and only then calls run, so the functions index A without checks of their own. Proc is
// already attached to Bitmap, so a function may work through either one and still changes the same
// picture.
struct Operation {
  std::string usage;
  std::vector<size_t> argCounts;  // the counts accepted
  std::function<void(TRasterProc& Proc, TBitmap& Bitmap, const Args& A)> run;
};

int32_t Int(const std::string& Text) { return StrToInt(Text); }

// Out-of-range numbers are clamped, not refused: "300" gives 255 and "-5" gives 0. Without the
// clamp the cast would wrap 300 to 44.
uint8_t Byte(const std::string& Text) { return static_cast<uint8_t>(std::clamp(Int(Text), 0, 255)); }

// std::stod stops quietly at the first character it can't use, so the length it consumed is
// compared with the whole text: "1.5x" uses 3 of 4 characters and is refused. Text that makes stod
// throw leaves used at 0 and ends in the same EConvertError.
double Real(const std::string& Text) {
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(Text, &used);
  } catch (const std::exception&) {
  }
  if (used == 0 || used != Text.size()) throw EConvertError("'" + Text + "' is not a valid floating point value");
  return v;
}

// With the three channels equal, their order in the triple doesn't matter here, unlike in
// Channels.
uint32_t Grey(const std::string& Text) {
  const uint8_t v = Byte(Text);
  return PackTriple(TRsRGB{v, v, v});
}

// RRGGBB in hexadecimal.
uint32_t Hex(const std::string& Text) { return static_cast<uint32_t>(StrToInt("$" + Text)) & 0xFFFFFF; }

// Red, green and blue from A[First..First+2].
uint32_t Channels(const Args& A, size_t First) {
  auto c = [&](size_t i) { return Byte(A[First + i]); };
  // TRsRGB is filled blue first while the arguments come red first, hence the reversed indexes:
  // "10 20 30" becomes {30, 20, 10}.
  return PackTriple(TRsRGB{c(2), c(1), c(0)});
}

// One grey value each, or red, green and blue each.
void LowHigh(const Args& A, uint32_t& Low, uint32_t& High) {
  // The operations that call this accept 2 or 6 arguments, so anything other than 2 means two full
  // colours: A[0..2] for the low one and A[3..5] for the high one.
  if (A.size() == 2) {
    Low = Grey(A[0]), High = Grey(A[1]);
  } else {
    Low = Channels(A, 0), High = Channels(A, 3);
  }
}

// The table is built on the first call, not at a fixed point of program start. The registrar at
// the end of the file needs it through ProcUsage during static initialisation, and a
// function-local static is sure to be ready by then. A new operation needs only an entry here to
// be found and listed in the usage.
const std::map<std::string, Operation>& Operations() {
  static const std::map<std::string, Operation> operations = {
      {"negative", {"", {0}, [](TRasterProc& p, TBitmap&, const Args&) { p.Negative(); }}},
      {"grey", {"", {0}, [](TRasterProc& p, TBitmap&, const Args&) { p.ConvertToGray(); }}},
      {"reduce", {"N", {1}, [](TRasterProc& p, TBitmap&, const Args& a) { p.ReduceColors(Int(a[0])); }}},
      {"contrast",
       {"CONTRAST [R G B] (centre: the average colour)", {1, 4},
        [](TRasterProc&, TBitmap& b, const Args& a) {
          int32_t r = 128, g = 128, bl = 128;
          // Four arguments name the centre in a[1..3]; with one, AverageColor gets the three
          // variables by reference to supply it.
          if (a.size() == 4)
            r = Int(a[1]), g = Int(a[2]), bl = Int(a[3]);
          else
            AverageColor(b, r, g, bl);
          // The area is given by its first and last pixel, so a 640 x 480 picture passes 0, 0,
          // 639, 479. The other area operations below do the same.
          AdjustContrast(b, 0, 0, b.Width() - 1, b.Height() - 1, Int(a[0]), r, g, bl, NullProgress);
        }}},
      {"hsv",
       {"DHUE DSAT DVAL", {3},
        [](TRasterProc&, TBitmap& b, const Args& a) {
          AdjustHSV(b, 0, 0, b.Width() - 1, b.Height() - 1, Int(a[0]), Int(a[1]), Int(a[2]), NullProgress);
        }}},
      {"hsl",
       {"DHUE DSAT DLUM", {3},
        [](TRasterProc&, TBitmap& b, const Args& a) {
          AdjustHSL(b, 0, 0, b.Width() - 1, b.Height() - 1, Int(a[0]), Int(a[1]), Int(a[2]), NullProgress);
        }}},
      {"rgb",
       {"DR DG DB", {3},
        [](TRasterProc&, TBitmap& b, const Args& a) {
          AdjustRGB(b, 0, 0, b.Width() - 1, b.Height() - 1, Int(a[0]), Int(a[1]), Int(a[2]), NullProgress);
        }}},
      {"threshold",
       {"LOW HIGH | LR LG LB HR HG HB (black below, white above)", {2, 6},
        [](TRasterProc&, TBitmap& b, const Args& a) {
          uint32_t low, high;
          LowHigh(a, low, high);
          ApplyThreshold(b, 0, 0, b.Width() - 1, b.Height() - 1, low, high, 0x000000, 0xFFFFFF, NullProgress);
        }}},
      {"levels",
       {"LOW HIGH | LR LG LB HR HG HB", {2, 6},
        [](TRasterProc&, TBitmap& b, const Args& a) {
          uint32_t low, high;
          LowHigh(a, low, high);
          StretchLevels(b, 0, 0, b.Width() - 1, b.Height() - 1, low, high, NullProgress);
        }}},
      {"equalize",
       {"", {0},
        [](TRasterProc&, TBitmap& b, const Args&) {
          EqualizeHistogram(b, 0, 0, b.Width() - 1, b.Height() - 1, NullProgress);
        }}},
      {"filter",
       {"FILE.flt | W1 .. W9 DIVISOR", {1, 10},
        [](TRasterProc&, TBitmap& b, const Args& a) {
          TUserFilter filter;
          if (a.size() == 1) {
            LoadFilter(a[0], filter);
          } else {
            // Ten arguments are the nine weights in a[0..8] followed by the divisor in a[9].
            for (size_t i = 0; i < 9; ++i) filter.Weights[i] = Int(a[i]);
            filter.Divisor = Int(a[9]);
          }
          ApplyUserFilter(b, filter, 0, 0, b.Width() - 1, b.Height() - 1, NullProgress);
        }}},
      {"bump",
       {"LIGHTX LIGHTY LIGHTWIDTH LIGHTHEIGHT SOURCEPERCENT [RRGGBB]", {5, 6},
        [](TRasterProc&, TBitmap& b, const Args& a) {
          const uint32_t light = a.size() == 6 ? Hex(a[5]) : 0xFFFFFF;
          // The percentage goes before the light's width and height in this call, so the arguments
          // are not passed in command-line order: "100 80 40 30 50" ends in 50, 40, 30.
          BumpMapEffect(b, Int(a[0]), Int(a[1]), 0, 0, b.Width() - 1, b.Height() - 1, light, Int(a[4]), Int(a[2]),
                        Int(a[3]), NullProgress);
        }}},
      {"lens",
       {"CENTREX CENTREY WIDTH HEIGHT REFRACTION", {5},
        [](TRasterProc&, TBitmap& b, const Args& a) {
          LensEffect(b, Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3]), Real(a[4]), NullProgress);
        }}},
      {"wave",
       {"AMPLITUDE WAVELENGTH PHASE [reflective]", {3, 4},
        [](TRasterProc&, TBitmap& b, const Args& a) {
          // Only the presence of a fourth argument turns reflection on below, so any other word
          // has to be refused here or it would count as "reflective".
          if (a.size() == 4 && a[3] != "reflective") throw EConvertError("'" + a[3] + "' is not reflective");
          WaveEffect(b, Int(a[0]), Int(a[1]), Int(a[2]), a.size() == 4, NullProgress);
        }}},
  };
  return operations;
}

int ProcVerb(int argc, char** argv) {
  // Five is the least that holds a verb, an operation and two files. It also keeps the argument
  // range below from running backwards: at 5 it is empty, and "contrast 20 IN OUT" makes argc 6
  // and leaves just "20".
  if (argc < 5) return Usage();
  const auto found = Operations().find(argv[2]);
  const Args args(argv + 3, argv + argc - 2);
  if (found == Operations().end()) throw EConvertError(std::string("No operation ") + argv[2]);
  const Operation& op = found->second;
  if (std::find(op.argCounts.begin(), op.argCounts.end(), args.size()) == op.argCounts.end())
    throw EConvertError(found->first + " takes " + op.usage);
  // The bitmap is declared before the component that points to it, so it is destroyed after it.
  TBitmap bitmap;
  ReadPpm(argv[argc - 2], bitmap);
  TOwnedPtr<TRasterProc> proc(new TRasterProc(nullptr));
  proc->AttachBitmap(&bitmap);
  // Argument texts are converted inside run, so a malformed number throws here, before WritePpm
  // has touched the output file.
  op.run(*proc, bitmap, args);
  WritePpm(argv[argc - 1], bitmap);
  return 0;
}

std::string ProcUsage() {
  std::string usage = "OPERATION [ARGS] IN.ppm OUT.ppm, where OPERATION ARGS is one of:";
  for (const auto& [name, op] : Operations()) usage += "\n           " + name + (op.usage.empty() ? "" : " " + op.usage);
  return usage;
}

const ProbeVerbRegistrar procRegistrar({"proc", ProcUsage(), ProcVerb});

}  // namespace

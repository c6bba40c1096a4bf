// imgprobe reduce IN.ppm OUT.gif [--colors N] [--dither KIND]: reduces a
// true-colour picture with the GIF library (an octree palette of N colours,
// one of its seven dither kinds) and saves it as a GIF.

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "formats/gifpicture/gifimport.h"
#include "formats/gifpicture/gifoctree.h"
#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/gifreduce.h"
#include "imaging/io/safesave.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "tools/imgprobe/options.h"
#include "tools/imgprobe/ppmio.h"
#include "tools/probeverbs/verbs.h"

namespace {

TDitherKind DitherKindNamed(const std::string& name) {
  static const std::map<std::string, TDitherKind> kinds = {
      {"nearest", dkNearest},   {"none", dkNearest},   {"floydsteinberg", dkFloydSteinberg},
      {"floyd", dkFloydSteinberg}, {"stucki", dkStucki}, {"sierra", dkSierra},
      {"jarvis", dkJarvisJudiceNinke}, {"jajuni", dkJarvisJudiceNinke}, {"stevensonarce", dkStevensonArce},
      {"stevenson", dkStevensonArce}, {"burkes", dkBurkes}};
  const auto it = kinds.find(LowerCase(name));
  if (it == kinds.end()) throw EConvertError("unknown dither kind " + name);
  return it->second;
}

// The reduced picture as one frame of a GIF picture, its table cut to the
// colours used.
void SaveGif(const std::string& out, const TBitmap& reduced) {
  TGIFPicture gif;
  auto frame = std::make_unique<TGIFSubImage>(&gif);
  AssignBitmapToFrame(*frame, reduced);
  frame->LocalColors.SortByUsage();
  gif.AddFrame(std::move(frame));
  const bool neverAborted = false;
  SafeSaveFile(out, [&](const std::string& temp) { gif.SaveToFile(temp); }, neverAborted);
}

int ReduceVerb(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string in = argv[2], out = argv[3];
  auto opts = ParseOptions(argc, argv, 4);
  const int colors = opts.count("colors") ? StrToInt(opts["colors"]) : 256;
  if (colors < 2 || colors > 256) throw EConvertError("--colors takes 2 to 256");
  const TDitherKind kind = opts.count("dither") ? DitherKindNamed(opts["dither"]) : dkNearest;
  TBitmap bmp;
  ReadPpm(in, bmp);
  const HPALETTE palette = OctreePaletteOf(bmp, colors, 8, false);
  const std::unique_ptr<TBitmap> reduced = ReduceBitmapColors(bmp, rmPalette, kind, palette, 8);
  SaveGif(out, *reduced);
  return 0;
}

const ProbeVerbRegistrar reduceRegistrar(
    {"reduce",
     "IN.ppm OUT.gif [--colors N] [--dither nearest|floyd|stucki|sierra|jarvis|stevenson|burkes]",
     ReduceVerb});

}  // namespace

// OptimizeColorMaps: one histogram per colour table, their colours merged
// into one shared global table, most used first.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "formats/gifpicture/gifoptimize.h"
#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/gifsubimage.h"

namespace {

struct THistogramEntry {
  uint32_t Count = 0;
  int OldIndex = 0;
  int NewIndex = 256;
  TGIFColor Color;
  THistogramEntry* MergedInto = nullptr;
};

class THistogram {
public:
  explicit THistogram(TGIFColorMap& Table) : entries_(static_cast<size_t>(Table.Count())) {
    for (int i = 0; i < Table.Count(); ++i) {
      entries_[static_cast<size_t>(i)].OldIndex = i;
      entries_[static_cast<size_t>(i)].Color = Table.Colors(i);
    }
  }
  bool HasFrames() const { return !frames_.empty(); }

  // Counts the frame's pixels; returns whether it shows its transparent index.
  bool Tally(TGIFSubImage& Frame) {
    frames_.push_back(&Frame);
    const int t = Frame.TransparentIndex();
    bool transparencyUsed = false, warned = false;
    uint8_t* p = Frame.Data();
    for (int64_t i = 0; i < Frame.DataSize(); ++i) {
      if (p[i] == t) {
        transparencyUsed = true;
        continue;
      }
      if (p[i] >= entries_.size()) {
        if (!warned) Frame.Warning(1, sColorNotInTable);
        warned = true;
        p[i] = 0;
      }
      if (entries_.empty()) continue;
      uint32_t& count = entries_[p[i]].Count;
      if (count < std::numeric_limits<uint32_t>::max()) ++count;
    }
    if (t >= 0 && !transparencyUsed) {
      Frame.GraphicControl->SetTransparentColorIndex(0);
      Frame.GraphicControl->SetTransparent(false);
    }
    return transparencyUsed;
  }

  // The used entries, most used first.
  void Prune(std::vector<THistogramEntry*>& Combined) {
    for (auto& e : entries_) used_.push_back(&e);
    std::stable_sort(used_.begin(), used_.end(), [](auto* a, auto* b) { return a->Count > b->Count; });
    while (!used_.empty() && used_.back()->Count == 0) used_.pop_back();
    Combined.insert(Combined.end(), used_.begin(), used_.end());
  }

  void ApplyMap(bool TransparencyInUse, uint8_t NewTransparent) {
    std::vector<uint8_t> map(256, 0);
    for (const auto& e : entries_) {
      const THistogramEntry* target = e.MergedInto ? e.MergedInto : &e;
      if (target->NewIndex < 256) map[static_cast<size_t>(e.OldIndex)] = static_cast<uint8_t>(target->NewIndex);
    }
    for (TGIFSubImage* frame : frames_) {
      const int t = TransparencyInUse ? frame->TransparentIndex() : -1;
      uint8_t* p = frame->Data();
      for (int64_t i = 0; i < frame->DataSize(); ++i) p[i] = p[i] == t ? NewTransparent : map[p[i]];
      if (t >= 0) frame->GraphicControl->SetTransparentColorIndex(NewTransparent);
    }
  }

private:
  std::vector<THistogramEntry> entries_;
  std::vector<THistogramEntry*> used_;
  std::vector<TGIFSubImage*> frames_;
};

int64_t Distance(const TGIFColor& a, const TGIFColor& b) {
  const int dr = a.Red - b.Red, dg = a.Green - b.Green, db = a.Blue - b.Blue;
  return int64_t{dr} * dr + int64_t{dg} * dg + int64_t{db} * db;
}

int32_t ColorValue(const TGIFColor& c) { return c.Red + 256 * c.Green + 65536 * c.Blue; }

}  // namespace

void OptimizeColorMaps(TGIFPicture& Image) {
  TPainterLock lock(Image);
  std::vector<std::unique_ptr<THistogram>> histograms;
  bool transparencyInUse = false;
  TGIFColorMap& global = Image.Header.ColorMap;
  if (global.Count() > 0) {
    auto h = std::make_unique<THistogram>(global);
    for (const auto& frame : Image.Frames)
      if (!frame->IsEmpty() && frame->LocalColors.Count() == 0) transparencyInUse |= h->Tally(*frame);
    if (h->HasFrames()) histograms.push_back(std::move(h));
  }
  for (const auto& frame : Image.Frames) {
    if (frame->IsEmpty() || frame->LocalColors.Count() == 0) continue;
    auto h = std::make_unique<THistogram>(frame->LocalColors);
    transparencyInUse |= h->Tally(*frame);
    histograms.push_back(std::move(h));
  }
  if (histograms.empty()) return;

  std::vector<THistogramEntry*> combined;
  for (auto& h : histograms) h->Prune(combined);

  // Equal colours become one entry, the first of their run.
  std::stable_sort(combined.begin(), combined.end(),
                   [](auto* a, auto* b) { return ColorValue(a->Color) > ColorValue(b->Color); });
  for (size_t i = 1, first = 0; i < combined.size(); ++i) {
    if (combined[i]->Color == combined[first]->Color) {
      const uint64_t sum = uint64_t{combined[first]->Count} + combined[i]->Count;
      combined[first]->Count = static_cast<uint32_t>(std::min<uint64_t>(sum, std::numeric_limits<uint32_t>::max()));
      combined[i]->Count = 0;
      combined[i]->MergedInto = combined[first];
    } else {
      first = i;
    }
  }

  std::stable_sort(combined.begin(), combined.end(), [](auto* a, auto* b) { return a->Count > b->Count; });
  const size_t limit = transparencyInUse ? 255 : 256;
  std::vector<TGIFColor> shared;
  size_t i = 0;
  for (; i < combined.size() && combined[i]->Count > 0 && shared.size() < limit; ++i) {
    combined[i]->NewIndex = static_cast<int>(shared.size());
    shared.push_back(combined[i]->Color);
  }
  // Colours that do not fit take the nearest shared colour.
  for (; i < combined.size() && combined[i]->Count > 0; ++i) {
    size_t best = 0;
    for (size_t s = 1; s < shared.size(); ++s)
      if (Distance(shared[s], combined[i]->Color) < Distance(shared[best], combined[i]->Color)) best = s;
    combined[i]->NewIndex = static_cast<int>(best);
  }
  const auto newTransparent = static_cast<uint8_t>(shared.size());
  if (transparencyInUse) shared.push_back(TGIFColor{});

  for (const auto& frame : Image.Frames) frame->LocalColors.RemoveAll();
  global.FromRGBTable(shared.data(), static_cast<int>(shared.size()));
  global.SetSortedByUse(true);
  if (Image.Header.BackgroundIndex >= shared.size()) Image.Header.BackgroundIndex = 0;
  for (auto& h : histograms) h->ApplyMap(transparencyInUse, newTransparent);
  for (const auto& frame : Image.Frames) {
    frame->FreeFrameBitmap();
    frame->FreeMask();
    frame->SetFramePalette(nullptr);
  }
  Image.DropBitmap();
  Image.Changed();
}

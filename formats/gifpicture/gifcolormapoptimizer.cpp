// OptimizeColorMaps: one histogram per colour table, their colours merged
// into one shared global table, most used first.

#include <algorithm>
#include <bitset>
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
  int NewIndex = 256;
  TGIFColor Color;
  THistogramEntry* MergedInto = nullptr;
};

class THistogram {
public:
  explicit THistogram(TGIFColorMap& Table) : entries_(static_cast<size_t>(Table.Count())) {
    for (int i = 0; i < Table.Count(); ++i) entries_[static_cast<size_t>(i)].Color = Table.Colors(i);
  }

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

  // The screen's background counts as a use of its entry, so that it stays.
  void TallyBackground(uint8_t Index) {
    if (Index < entries_.size()) ++entries_[Index].Count;
  }

  // The used entries, most used first.
  void Prune(std::vector<THistogramEntry*>& Combined) {
    for (auto& e : entries_) used_.push_back(&e);
    std::stable_sort(used_.begin(), used_.end(), [](auto* a, auto* b) { return a->Count > b->Count; });
    while (!used_.empty() && used_.back()->Count == 0) used_.pop_back();
    Combined.insert(Combined.end(), used_.begin(), used_.end());
  }

  // The shared entry an old index became; 0 for one no pixel used.
  uint8_t NewIndexOf(int OldIndex) const {
    if (OldIndex < 0 || OldIndex >= static_cast<int>(entries_.size())) return 0;
    const THistogramEntry& e = entries_[static_cast<size_t>(OldIndex)];
    const THistogramEntry* target = e.MergedInto ? e.MergedInto : &e;
    return target->NewIndex < 256 ? static_cast<uint8_t>(target->NewIndex) : 0;
  }

  // Each transparent frame's pixels take a shared entry the frame shows
  // nowhere else: the one its transparent colour became when it can, else
  // the first free one. False when a frame shows all Shared entries and
  // needs one more.
  bool ChooseTransparentEntries(bool TransparencyInUse, size_t Shared) {
    bool needMore = false;
    transparentOf_.assign(frames_.size(), -1);
    for (size_t f = 0; f < frames_.size() && TransparencyInUse; ++f) {
      TGIFSubImage& frame = *frames_[f];
      const int t = frame.TransparentIndex();
      if (t < 0) continue;
      std::bitset<256> shown;
      const uint8_t* p = frame.Data();
      for (int64_t i = 0; i < frame.DataSize(); ++i)
        if (p[i] != t) shown.set(NewIndexOf(p[i]));
      const THistogramEntry* own = t < static_cast<int>(entries_.size()) ? &entries_[static_cast<size_t>(t)] : nullptr;
      if (own && own->MergedInto) own = own->MergedInto;
      int chosen = own && own->NewIndex < static_cast<int>(Shared) && !shown[own->NewIndex] ? own->NewIndex : -1;
      for (size_t n = 0; chosen < 0 && n < Shared; ++n)
        if (!shown[n]) chosen = static_cast<int>(n);
      transparentOf_[f] = chosen;
      needMore |= chosen < 0;
    }
    return !needMore;
  }

  // Maps the pixels; transparent ones of a frame without an entry of its own take Added.
  void ApplyMap(uint8_t Added) {
    for (size_t f = 0; f < frames_.size(); ++f) {
      TGIFSubImage& frame = *frames_[f];
      const int t = frame.TransparentIndex();
      const uint8_t transparent = transparentOf_[f] < 0 ? Added : static_cast<uint8_t>(transparentOf_[f]);
      uint8_t* p = frame.Data();
      for (int64_t i = 0; i < frame.DataSize(); ++i) p[i] = p[i] == t ? transparent : NewIndexOf(p[i]);
      if (t >= 0) frame.GraphicControl->SetTransparentColorIndex(transparent);
    }
  }

private:
  std::vector<THistogramEntry> entries_;
  std::vector<THistogramEntry*> used_;
  std::vector<TGIFSubImage*> frames_;
  std::vector<int> transparentOf_;  // per frame, -1 for the entry added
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
  THistogram* globalHistogram = nullptr;
  bool transparencyInUse = false;
  TGIFColorMap& global = Image.Header.ColorMap;
  if (global.Count() > 0) {
    auto h = std::make_unique<THistogram>(global);
    for (const auto& frame : Image.Frames)
      if (!frame->IsEmpty() && frame->LocalColors.Count() == 0) transparencyInUse |= h->Tally(*frame);
    h->TallyBackground(Image.Header.BackgroundIndex);
    globalHistogram = h.get();
    histograms.push_back(std::move(h));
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
  // An entry is added for transparency only where a frame shows every other.
  bool entriesSuffice = true;
  for (auto& h : histograms) entriesSuffice &= h->ChooseTransparentEntries(transparencyInUse, shared.size());
  const auto added = static_cast<uint8_t>(shared.size());
  if (!entriesSuffice) shared.push_back(TGIFColor{});

  for (const auto& frame : Image.Frames) frame->LocalColors.RemoveAll();
  global.FromRGBTable(shared.data(), static_cast<int>(shared.size()));
  global.SetSortedByUse(true);
  // The background is mapped as a pixel of the global table is.
  if (globalHistogram)
    Image.Header.BackgroundIndex = globalHistogram->NewIndexOf(Image.Header.BackgroundIndex);
  else if (Image.Header.BackgroundIndex >= shared.size())
    Image.Header.BackgroundIndex = 0;
  for (auto& h : histograms) h->ApplyMap(added);
  for (const auto& frame : Image.Frames) {
    frame->FreeFrameBitmap();
    frame->FreeMask();
    frame->SetFramePalette(nullptr);
  }
  Image.DropBitmap();
  Image.Changed();
}

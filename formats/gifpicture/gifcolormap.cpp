/*
 * Holds the GIF colour tables and keeps pixels, background index and rendered images in step with
 * them. Single edits and Assign go through Edit, which changes the table under the locks from
 * LockUsers, releases them and calls ColorsChanged. SortByUsage takes the same path with more
 * steps: CountUsage, sort, RemapPixels, then the new table. The global and local maps supply these
 * hooks for many frames or for one. Of the Capacity entries in table_, only the first count_ are
 * in use.
 */
#include "formats/gifpicture/gifcolormap.h"

#include <algorithm>

#include "formats/gifpicture/gifpicture.h"
#include "platform/core/streams.h"
#include "platform/graphics/dib.h"

namespace {

constexpr TGIFColor ColorOf(TColor Color) {
  return TGIFColor{GetRValue(static_cast<uint32_t>(Color)), GetGValue(static_cast<uint32_t>(Color)),
                   GetBValue(static_cast<uint32_t>(Color))};
}

// Decreasing count. The partition order fixes the order of equal counts.
void QuickSortByCount(std::vector<TUsageCount>& a, int lo, int hi) {
  while (lo < hi) {
    int i = lo, j = hi;
    // The pivot is kept by value, since the swaps below may move its entry.
    const int pivot = a[static_cast<size_t>((lo + hi) / 2)].Count;
    do {
      while (a[static_cast<size_t>(i)].Count > pivot) ++i;
      while (a[static_cast<size_t>(j)].Count < pivot) --j;
      // Equal counts are swapped too, so both indices move on and the partition ends.
      if (i <= j) {
        std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j) QuickSortByCount(a, lo, j);
    // Only the left part recurses; the right one is handled by the next round of the loop.
    lo = i;
  }
}

}  // namespace

int TGIFColorMap::BitsForColors(int Count) {
  if (Count <= 0) return 0;
  // One colour still needs one bit; 5 colours give 3, as 4 is too few and 8 is enough.
  int bits = 1;
  while ((1 << bits) < Count) ++bits;
  return bits;
}

void TGIFColorMap::SetColors(int Index, const TGIFColor& Color) {
  if (Index < 0 || Index >= count_) RaiseGIFError(sInvalidColor);
  Edit([&] { table_[static_cast<size_t>(Index)] = Color; });
}

// The locks go before ColorsChanged: it may stop and join a painter.
void TGIFColorMap::Edit(const std::function<void()>& Change) {
  {
    // The inner block ends the locks before ColorsChanged. If Change throws, they are released as
    // well and ColorsChanged is not called.
    const TRenderLocks locks = LockUsers();
    Change();
  }
  ColorsChanged();
}

// Neither this nor the loaders built on it (ReadTable, FromPalette, FromRGBQuads, FromRGBTable)
// take locks or call ColorsChanged. Whoever replaces the table of a picture already drawn has to
// free the rendered images, as OptimizeColorMaps does.
void TGIFColorMap::RemoveAll() {
  table_.clear();
  table_.shrink_to_fit();
  count_ = 0;
  sortedByUse_ = false;
}

void TGIFColorMap::Reserve(int n) {
  if (n < Capacity()) return;
  // Room grows in steps to save reallocations: up to 16 entries give 16, 17 gives 32, 33 gives 64,
  // and growth stops at 256. Existing entries are kept and new ones are black.
  const int capacity = n <= 16 ? 16 : std::min((n + 31) / 32 * 32, kMaxColors);
  table_.resize(static_cast<size_t>(capacity));
}

void TGIFColorMap::ReadTable(TStream& Stream, int n) {
  RemoveAll();
  Reserve(n);
  // The bytes go straight into the entries, which works because a TGIFColor is just its three
  // bytes. count_ follows the read, so a read that throws leaves the map empty.
  ReadExactly(Stream, table_.data(), int64_t{n} * 3);
  count_ = n;
}

void TGIFColorMap::WriteTable(TStream& Stream) const {
  if (count_ == 0) return;
  Stream.WriteBuffer(table_.data(), int64_t{count_} * 3);
  // The format stores a table's size only as a power of two: 5 entries have depth 3, so 3 black
  // ones, 9 zero bytes, follow.
  const int padding = (1 << BitDepth()) - count_;
  if (padding > 0) {
    const std::vector<uint8_t> zeros(static_cast<size_t>(padding) * 3, 0);
    Stream.WriteBuffer(zeros.data(), static_cast<int64_t>(zeros.size()));
  }
}

int TGIFColorMap::FindColor(TColor Color) const {
  const TGIFColor c = ColorOf(Color);
  // The direction matters only when a colour occurs twice, as it decides which index is returned.
  if (sortedByUse_) {
    for (int i = 0; i < count_; ++i)
      if (table_[static_cast<size_t>(i)] == c) return i;
  } else {
    for (int i = count_ - 1; i >= 0; --i)
      if (table_[static_cast<size_t>(i)] == c) return i;
  }
  return -1;
}

int TGIFColorMap::AppendColor(TColor Color) {
  // Checked before Edit, so a full table raises without taking locks or discarding rendered
  // images.
  if (count_ >= kMaxColors) RaiseGIFError("Color table overflow");
  Edit([&] {
    Reserve(count_ + 1);
    table_[static_cast<size_t>(count_)] = ColorOf(Color);
    // The new entry stands last however often it is used, so the order by use no longer holds.
    sortedByUse_ = false;
    ++count_;
  });
  return count_ - 1;
}

int TGIFColorMap::AppendUniqueColor(TColor Color) {
  const int i = FindColor(Color);
  return i >= 0 ? i : AppendColor(Color);
}

void TGIFColorMap::RemoveColor(int Index) {
  if (Index < 0 || Index >= count_) RaiseGIFError(sInvalidColor);
  Edit([&] {
    // Later entries move down by one, but no pixel is remapped: an index above the removed one now
    // names the entry that used to follow it.
    std::copy(table_.begin() + Index + 1, table_.begin() + count_, table_.begin() + Index);
    --count_;
    sortedByUse_ = false;
  });
}

TColor TGIFColorMap::ColorAt(int Index) {
  if (Index < 0 || Index >= count_) {
    Warning(1, sInvalidColor);
    // An empty table has no entry 0 to fall back on, so here the warning is followed by an error.
    if (count_ == 0) RaiseGIFError("Color table is empty");
    Index = 0;
  }
  const TGIFColor& c = table_[static_cast<size_t>(Index)];
  return RGB(c.Red, c.Green, c.Blue);
}

void TGIFColorMap::FromPalette(const HPALETTE& Palette) {
  RemoveAll();
  if (!Palette) return;
  const int n = std::min(static_cast<int>(Palette->entries.size()), kMaxColors);
  Reserve(n);
  for (int i = 0; i < n; ++i) {
    const TPaletteEntry& e = Palette->entries[static_cast<size_t>(i)];
    table_[static_cast<size_t>(i)] = TGIFColor{e.peRed, e.peGreen, e.peBlue};
  }
  count_ = n;
}

void TGIFColorMap::FromRGBQuads(const TRGBQuad* Quads, int n) {
  RemoveAll();
  // A negative n counts as 0, and then Quads is not read.
  n = std::clamp(n, 0, kMaxColors);
  Reserve(n);
  for (int i = 0; i < n; ++i) table_[static_cast<size_t>(i)] = TGIFColor{Quads[i].rgbRed, Quads[i].rgbGreen, Quads[i].rgbBlue};
  count_ = n;
}

void TGIFColorMap::FromRGBTable(const TGIFColor* Table, int n) {
  const std::vector<TGIFColor> copy(Table, Table + std::clamp(n, 0, kMaxColors));  // may be our own table
  RemoveAll();
  Reserve(static_cast<int>(copy.size()));
  std::copy(copy.begin(), copy.end(), table_.begin());
  count_ = static_cast<int>(copy.size());
}

HPALETTE TGIFColorMap::ToPalette() const {
  if (count_ == 0) return nullptr;
  TLogPalette pal;
  pal.palVersion = 0x300;
  pal.entries.resize(static_cast<size_t>(count_));
  for (int i = 0; i < count_; ++i) {
    const TGIFColor& c = table_[static_cast<size_t>(i)];
    pal.entries[static_cast<size_t>(i)] = TPaletteEntry{c.Red, c.Green, c.Blue, 0x04 /* no collapse */};
  }
  return CreatePalette(pal);
}

void TGIFColorMap::Assign(const TPersistent& Source) {
  const auto* map = dynamic_cast<const TGIFColorMap*>(&Source);
  if (!map) {
    TPersistent::Assign(Source);
    return;
  }
  // Assigning to itself must stop here, because the assign below would blacken the entries before
  // they are copied.
  if (map == this) return;
  Edit([&] {
    table_.assign(static_cast<size_t>(map->Capacity()), TGIFColor{});
    std::copy(map->table_.begin(), map->table_.begin() + map->count_, table_.begin());
    count_ = map->count_;
    sortedByUse_ = map->sortedByUse_;
  });
}

void TGIFColorMap::Warning(int, const std::string&) {}
// Sets every count to zero and ties it to its index. The overrides call this first and then add
// their pixels, so Counts needs at least count_ elements.
void TGIFColorMap::CountUsage(std::vector<TUsageCount>& Counts) {
  for (int i = 0; i < count_; ++i) Counts[static_cast<size_t>(i)] = TUsageCount{0, i};
}
void TGIFColorMap::RemapPixels(const std::vector<int>&) {}

bool TGIFColorMap::SortByUsage() {
  // False means there was nothing to order; a table already in order still returns true.
  if (count_ < 2 || !HasUsers()) return false;
  bool changed = false;
  {
    const TRenderLocks locks = LockUsers();
    sortedByUse_ = true;
    std::vector<TUsageCount> counts(static_cast<size_t>(count_));
    CountUsage(counts);
    QuickSortByCount(counts, 0, count_ - 1);
    for (int i = 0; i < count_; ++i)
      if (counts[static_cast<size_t>(i)].Index != i) changed = true;
    if (!changed) return true;

    // Counts of 2, 0 and 9 sort to old entries 2, 0, 1, so oldToNew is {1, 2, 0}. The first zero
    // count is at position 2, so used becomes 2 and the old entry 1 falls off the end.
    std::vector<int> oldToNew(static_cast<size_t>(count_));
    // Sized by table_ rather than count_, so that Capacity stays the same.
    std::vector<TGIFColor> reordered(table_.size());
    int used = count_;
    for (int i = 0; i < count_; ++i) {
      const TUsageCount& u = counts[static_cast<size_t>(i)];
      oldToNew[static_cast<size_t>(u.Index)] = i;
      reordered[static_cast<size_t>(i)] = table_[static_cast<size_t>(u.Index)];
      if (u.Count == 0 && used == count_) used = i;
    }
    // Pixels and table change under the same locks; a painter between the two steps would pair new
    // indices with old colours.
    RemapPixels(oldToNew);
    table_ = std::move(reordered);
    count_ = used;
  }
  ColorsChanged();
  return true;
}

// Global table: the frames without a local table of their own.

void TGIFGlobalColorMap::Warning(int Severity, const std::string& Message) { header_->Warning(Severity, Message); }

bool TGIFGlobalColorMap::HasUsers() const { return header_->Image() && header_->Image()->Frames.Count() > 0; }

TGIFColorMap::TRenderLocks TGIFGlobalColorMap::LockUsers() {
  TRenderLocks locks;
  // Any frame may fall back on these colours; painters hold one frame's lock at a time.
  if (header_->Image())
    for (const auto& frame : header_->Image()->Frames) locks.push_back(frame->LockRendering());
  return locks;
}

// The screen's background is one more use of its entry, so that the entry
// stays and the index follows it.
void TGIFGlobalColorMap::CountUsage(std::vector<TUsageCount>& Counts) {
  TGIFColorMap::CountUsage(Counts);
  // An index outside the table is not counted, and RemapPixels leaves it as it is.
  if (header_->BackgroundIndex < Counts.size()) ++Counts[header_->BackgroundIndex].Count;
  if (!header_->Image()) return;
  for (const auto& frame : header_->Image()->Frames)
    if (&frame->ActiveColors() == this) CountFramePixels(*frame, *this, Counts);
}

void TGIFGlobalColorMap::RemapPixels(const std::vector<int>& OldToNew) {
  if (header_->BackgroundIndex < OldToNew.size())
    header_->BackgroundIndex = static_cast<uint8_t>(OldToNew[header_->BackgroundIndex]);
  if (!header_->Image()) return;
  for (const auto& frame : header_->Image()->Frames)
    if (&frame->ActiveColors() == this) RemapFramePixels(*frame, OldToNew);
}

void TGIFGlobalColorMap::ColorsChanged() {
  TGIFPicture* image = header_->Image();
  // A header without an image has nothing rendered to discard.
  if (!image) return;
  // The painter that draws the cached bitmap stops first, joined without a
  // frame's lock held; painters render the image's palette under them.
  image->DropBitmap();
  // Edit and SortByUsage have released their locks by now, so they are taken afresh once
  // DropBitmap has returned.
  const TRenderLocks locks = LockUsers();
  image->SetPalette(nullptr);
  // Frames drawn in these colours are drawn again.
  for (const auto& frame : image->Frames)
    if (frame->LocalColors.Count() == 0) frame->FreeFrameBitmap();
}

// Local table: its own frame.

void TGIFLocalColorMap::Warning(int Severity, const std::string& Message) { frame_->Warning(Severity, Message); }

void TGIFLocalColorMap::CountUsage(std::vector<TUsageCount>& Counts) {
  TGIFColorMap::CountUsage(Counts);
  CountFramePixels(*frame_, *this, Counts);
}

void TGIFLocalColorMap::RemapPixels(const std::vector<int>& OldToNew) { RemapFramePixels(*frame_, OldToNew); }

void TGIFLocalColorMap::ColorsChanged() { frame_->SetFramePalette(nullptr); }

TGIFColorMap::TRenderLocks TGIFLocalColorMap::LockUsers() {
  TRenderLocks locks;
  locks.push_back(frame_->LockRendering());
  return locks;
}

void CountFramePixels(TGIFSubImage& Frame, TGIFColorMap& Map, std::vector<TUsageCount>& Counts) {
  if (Frame.IsEmpty()) return;
  const int n = static_cast<int>(Counts.size());
  // ImageMagick gives transparent pixels the index after a full table; they show no entry.
  const int transparentBeyond = Frame.TransparentIndex() >= n ? Frame.TransparentIndex() : -1;
  bool warned = false;
  const uint8_t* p = Frame.Data();
  for (int64_t i = 0; i < Frame.DataSize(); ++i) {
    int index = p[i];
    // With 4 entries and transparent index 4, pixels of 4 are skipped while a pixel of 9 counts as
    // entry 0. When transparentBeyond is -1 no pixel matches it, and a transparent index inside
    // the table counts as a use that keeps its entry.
    if (index == transparentBeyond) continue;
    if (index >= n) {
      if (!warned) Map.Warning(1, sColorNotInTable);
      warned = true;
      // Only the count treats the pixel as entry 0; the data changes later, when RemapFramePixels
      // maps it to OldToNew[0].
      index = 0;
    }
    ++Counts[static_cast<size_t>(index)].Count;
  }
}

void RemapFramePixels(TGIFSubImage& Frame, const std::vector<int>& OldToNew) {
  // The mutex is recursive, so SortByUsage can already hold this frame's lock on the same thread.
  const auto lock = Frame.LockRendering();
  // One slot for each byte value, so the pixel loop needs no range check. OldToNew must not be
  // empty, as its first element fills the slots beyond it.
  uint8_t map[256];
  for (int i = 0; i < 256; ++i)
    map[i] = static_cast<uint8_t>(i < static_cast<int>(OldToNew.size()) ? OldToNew[static_cast<size_t>(i)] : OldToNew[0]);
  // A transparent index beyond the table stays where it is: it is no entry's.
  const int transparent = Frame.TransparentIndex();
  if (transparent >= static_cast<int>(OldToNew.size())) map[transparent] = static_cast<uint8_t>(transparent);
  if (!Frame.IsEmpty()) {
    uint8_t* p = Frame.Data();
    for (int64_t i = 0; i < Frame.DataSize(); ++i) p[i] = map[p[i]];
  }
  // The transparent index goes through the same map as the pixels, so both still agree afterwards.
  if (Frame.IsTransparent && Frame.GraphicControl)
    Frame.GraphicControl->GCEBlock.TransparentColorIndex = map[Frame.GraphicControl->TransparentColorIndex()];
  Frame.FreeFrameBitmap();
  Frame.FreeMask();
}

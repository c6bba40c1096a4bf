#pragma once
// GIF colour tables: the header's global one and each frame's local one.
// Entries are red, green, blue triples as the file stores them.

#include <cstdint>
#include <string>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/core/object.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/palette.h"

class TStream;
struct TRGBQuad;
class TGIFHeader;
class TGIFSubImage;

struct TGIFColor {
  uint8_t Red = 0, Green = 0, Blue = 0;
  friend bool operator==(const TGIFColor&, const TGIFColor&) = default;
};

inline constexpr int kMaxColors = 256;

// How often one entry is used, for ordering by use.
struct TUsageCount {
  int Count = 0;
  int Index = 0;
};

class TGIFColorMap : public TPersistent {
public:
  TGIFColorMap() = default;
  TGIFColorMap(const TGIFColorMap&) = delete;
  TGIFColorMap& operator=(const TGIFColorMap&) = delete;

  int Count() const { return count_; }
  int Capacity() const { return static_cast<int>(table_.size()); }
  bool SortedByUse() const { return sortedByUse_; }
  void SetSortedByUse(bool Value) { sortedByUse_ = Value; }
  const TGIFColor& Colors(int Index) const { return table_[static_cast<size_t>(Index)]; }
  // Replaces one entry in place.
  void SetColors(int Index, const TGIFColor& Color);
  const TGIFColor* Data() const { return table_.data(); }

  void RemoveAll();
  void Reserve(int n);
  void ReadTable(TStream& Stream, int n);
  // The entries, then black up to 2^BitDepth entries.
  void WriteTable(TStream& Stream) const;
  int BitDepth() const { return BitsForColors(count_); }
  // 0 for 0 colours, else the smallest b >= 1 with 2^b >= Count.
  static int BitsForColors(int Count);
  // With SortedByUse the first match, else the last; -1 when none.
  int FindColor(TColor Color) const;
  int AppendColor(TColor Color);
  int AppendUniqueColor(TColor Color);
  void RemoveColor(int Index);
  // Red in the low byte. An index outside the table warns and uses entry 0.
  TColor ColorAt(int Index);
  void FromPalette(const HPALETTE& Palette);
  void FromRGBQuads(const TRGBQuad* Quads, int n);
  void FromRGBTable(const TGIFColor* Table, int n);
  HPALETTE ToPalette() const;
  void Assign(const TPersistent& Source) override;

  virtual void Warning(int Severity, const std::string& Message);
  // One (count, index) pair per entry; pixels beyond the table count as entry 0.
  virtual void CountUsage(std::vector<TUsageCount>& Counts);
  virtual void RemapPixels(const std::vector<int>& OldToNew);
  // Orders the entries by decreasing use and drops the unused ones.
  virtual bool SortByUsage();
  virtual void ColorsChanged() {}

protected:
  // Whether ordering by use has anything to count.
  virtual bool HasUsers() const { return true; }
  // The render locks of the frames drawn in these colours: painter threads
  // render under them, so an edit holds them until its frames are freed.
  using TRenderLocks = std::vector<std::unique_lock<std::recursive_mutex>>;
  virtual TRenderLocks LockUsers() { return {}; }
  // Change under the users' locks, then ColorsChanged.
  void Edit(const std::function<void()>& Change);

private:
  std::vector<TGIFColor> table_;  // Capacity entries
  int count_ = 0;
  bool sortedByUse_ = false;
};

class TGIFGlobalColorMap : public TGIFColorMap {
public:
  explicit TGIFGlobalColorMap(TGIFHeader* Header) : header_(Header) {}
  TGIFHeader* Header() const { return header_; }
  void Warning(int Severity, const std::string& Message) override;
  void CountUsage(std::vector<TUsageCount>& Counts) override;
  void RemapPixels(const std::vector<int>& OldToNew) override;
  void ColorsChanged() override;

protected:
  bool HasUsers() const override;
  TRenderLocks LockUsers() override;

private:
  TGIFHeader* header_;
};

class TGIFLocalColorMap : public TGIFColorMap {
public:
  explicit TGIFLocalColorMap(TGIFSubImage* Frame) : frame_(Frame) {}
  TGIFSubImage* Frame() const { return frame_; }
  void Warning(int Severity, const std::string& Message) override;
  void CountUsage(std::vector<TUsageCount>& Counts) override;
  void RemapPixels(const std::vector<int>& OldToNew) override;
  void ColorsChanged() override;

protected:
  TRenderLocks LockUsers() override;

private:
  TGIFSubImage* frame_;
};

// Counts a frame's pixels into Counts (one per entry); pixels beyond the
// table warn once through Map and count as entry 0, but for transparent ones.
void CountFramePixels(TGIFSubImage& Frame, TGIFColorMap& Map, std::vector<TUsageCount>& Counts);
// Maps a frame's pixels and transparent index through OldToNew; pixels
// beyond the map become what entry 0 became, but for transparent ones.
void RemapFramePixels(TGIFSubImage& Frame, const std::vector<int>& OldToNew);

#pragma once
// A scroll box showing every picture of a folder as a preview panel in a
// grid, with single, Ctrl and Shift selection. The browser creates none; the
// preview panel sizes itself by one that owns it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/controls/scrollbox.h"
#include "platform/gui/drawing/gdiobjects.h"

class TThumbNail;

enum Tscrollmode { SMHorizontal, SMVertical, SMboth };
enum Tviewtype { VTNormal, VTCenter, VTFitToScreen };

using TProgressStartNotify = std::function<void(TObject* Sender, int Max)>;
using TProgressNotify = std::function<void(TObject* Sender, int Position, bool& Break)>;
using TThumbTitleNotify =
    std::function<void(TObject* Sender, const std::string& FileName, TColor& Color, TFont& Font, std::string& Title)>;

class TThumbview : public TScrollBox {
public:
  // The item index has 16 bits.
  static constexpr int kMaxItems = 65536;

  explicit TThumbview(TComponent* AOwner);
  ~TThumbview() override;

  // Set by the owner: clicks select as with Ctrl or Shift held.
  bool CtrlDown = false, ShiftDown = false;
  int Count() const { return static_cast<int>(items_.size()); }
  TThumbNail* Items(int Index) const;
  int MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int Value);
  int MaxHeight() const { return maxHeight_; }
  void SetMaxHeight(int Value);
  // Percent of MaxWidth x MaxHeight an item takes, 0..100.
  int Size() const { return size_; }
  void SetSize(int Value);
  Tscrollmode ScrollMode() const { return scrollMode_; }
  void SetScrollMode(Tscrollmode Value);
  const std::string& Directory() const { return directory_; }
  void SetDirectory(const std::string& Value);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool Value);
  int Selected() const { return selected_; }
  // Selects as a plain click on the item does; -1 selects nothing.
  void SetSelected(int Value);
  // The selected item's path; "" without one.
  std::string SelectedFile() const;
  // Shows the path's folder and selects the file there.
  void SetSelectedFile(const std::string& Value);
  Tviewtype AlignView() const { return alignView_; }
  void SetAlignView(Tviewtype Value);
  bool AutoScrolling = true;
  int ThumbGap() const { return thumbGap_; }
  void SetThumbGap(uint8_t Value);

  TProgressStartNotify OnStartScanning;
  TNotifyEvent OnStopScanning;
  TProgressNotify OnScanProgress;
  TThumbTitleNotify OnGetTitle;

  // Items in a line: a row in vertical mode, a column in horizontal mode.
  int ItemsPerLine() const;
  int ItemWidth() const { return maxWidth_ * size_ / 100; }
  int ItemHeight() const { return maxHeight_ * size_ / 100; }
  // The item at a point of the client area; -1 outside every item.
  int ItemAt(int X, int Y) const;

protected:
  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TThumbNail;

  // Where lines and items start and how far apart they are, unscrolled.
  struct TGrid {
    int perLine, lineStart, linePitch, itemStart, itemPitch;
  };
  TGrid Grid() const;
  bool LinesAreRows() const { return scrollMode_ != SMHorizontal; }
  void Scan();
  std::vector<std::string> FolderPictures() const;
  void AddItem(const std::string& FileName);
  void ClearItems();
  void PlaceItems();
  void PlaceItem(int Index, const TGrid& Grid);
  void Highlight(int Index, bool On);
  bool Highlighted(int Index) const;
  void Choose(int Index, bool Ctrl, bool Shift);

  std::vector<TThumbNail*> items_;
  std::string directory_;
  int maxWidth_ = 200, maxHeight_ = 200, size_ = 100, selected_ = -1;
  uint8_t thumbGap_ = 4;
  Tscrollmode scrollMode_ = SMHorizontal;
  Tviewtype alignView_ = VTNormal;
  bool sorted_ = true, scanning_ = false, painted_ = false;
};

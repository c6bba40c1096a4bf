#pragma once
// TRasterMView: the multi-image view. It holds a list of images (items) and
// shows them as a grid of thumbnail cells or one at a time, scrolled, with
// the selected item framed; the keyboard and the mouse move the selection,
// and a window timer plays the items as frames.
//
// Items not in use are kept packed (a DIB block); the selected item is
// decoded into a bitmap, which is packed again, edits included, when it is
// deselected. Change handlers learn of insertions and deletions through
// LastChangeKind and LastChangeIndex.
//
// The code is split by topic: rastermview.cpp (items, selection, packing),
// rastermview_layout.cpp (layout, scrolling), rastermview_paint.cpp,
// rastermview_input.cpp (mouse, keys) and rastermview_play.cpp (playback).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/base/filterprogress.h"
#include "imaging/views/rasterview.h"
#include "imaging/views/rsview.h"
#include "platform/gui/drawing/drawdib.h"

class TRasterIO;

// How SetItemBitmap keeps a picture: as given, or shrunk to the cell size.
enum TRsStoreType { ietNormal, ietThumb };
enum TRsMDisplayMode { mdGrid, mdSingle };

enum TRsMMouseInteractItems : uint8_t { mmiScroll = 1, mmiSelect = 2 };
enum TRsMKeyInteractItems : uint8_t { mkiMoveSelected = 1 };

// The moves of MoveSelection, numbered as the keys that make them report them.
enum TRsSelectionMove : int {
  smPrevious = 0, smNext = 1, smRowUp = 2, smRowDown = 3, smFirst = 4, smLast = 5, smPageDown = 6, smPageUp = 7
};

using TRsMProgressEvent = std::function<void(TObject* Sender, int per, int idx)>;
// The handler may set Bitmap to a bitmap it keeps; the view stores a copy.
using TRsImageIDRequestEvent = std::function<void(TObject* Sender, int ID, TBitmap*& Bitmap)>;
using TRsImageDrawEvent = std::function<void(TObject* Sender, int idx, int Left, int Top, TCanvas& Canvas)>;
using TRsImageSelectEvent = std::function<void(TObject* Sender, int idx)>;

// W x H scaled to fit the room keeping its proportions (sizes truncated);
// 0 x 0 for an empty picture or room.
void FitThumbSize(int32_t W, int32_t H, int32_t RoomWidth, int32_t RoomHeight, int32_t& FitW, int32_t& FitH);

class TRasterMView : public TRsView, public TMultiRasterTarget {
public:
  explicit TRasterMView(TComponent* AOwner);
  ~TRasterMView() override;

  TRasterTarget& SingleTarget() override { return *this; }

  // Views are not copied into one another.
  void Assign(const TPersistent&) override {}

  void WndProc(TMessage& Message) override;

  // --- items
  int32_t ImageCount() const { return static_cast<int32_t>(records_.size()); }
  // Inserts an empty item before Index (at the end when Index >= count, at 0
  // when below) and selects it.
  void InsertImage(int32_t Index) override;
  // False when there is no item Index.
  bool DeleteImage(int32_t Index);
  void RemoveItem(int32_t Index) override;
  void Clear();
  // Stores a copy of Bitmap as item Index's picture; the caller keeps Bitmap.
  void SetItemBitmap(int32_t Index, const TBitmap& Bitmap) override;
  // The same, taking the bitmap: the selected item keeps a 24- or 1-bit one
  // of a normal store as it is, where the copy would be packed and decoded
  // again, so a loader's frames are not copied more than once each.
  void SetItemBitmap(int32_t Index, std::unique_ptr<TBitmap> Bitmap) override;
  void StoreItemBitmap(int32_t Index, const TBitmap& Bitmap);
  void SetItemBackground(int32_t Index, TColor Color) override;
  void SetItemDelay(int32_t Index, int32_t Milliseconds) override;
  // The item's fields; defaults for an index outside the list.
  TColor ItemBackground(int32_t Index) const;
  int32_t ItemDelay(int32_t Index) const;
  // The cell's top-left in the layout (before scrolling).
  TPoint ItemOrigin(int32_t Index) const;

  int32_t LastChangeKind() override;
  int32_t LastChangeIndex() const override { return lastChangeIndex_; }

  // --- decoded and packed forms
  // Counts users; the first decodes the item. nil when it has no picture.
  TBitmap* AcquireItemBitmap(int32_t Index);
  // The last user packs the bitmap again, with its edits.
  void ReleaseItemBitmap(int32_t Index);
  void FreeItemData(int32_t Index);

  // --- selection
  int32_t Selected() const override { return selected_; }
  void SetSelected(int32_t Index);
  void SelectItem(int32_t Index);
  void Deselect();
  void DeselectAndUpdate();
  void MoveSelection(TRsSelectionMove Kind);
  // The item whose cell holds client point (X, Y); -1 none.
  int32_t ItemAt(int32_t X, int32_t Y) const;
  // 2 when the item's cell lies wholly in the client area, 1 partly, 0 not.
  int IsItemVisible(int32_t Index);
  TBitmap* GetBitmap() override;
  void SetBackground(TColor Value) override;

  // --- layout and scrolling
  void Update() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  int32_t ViewX() const { return viewX_; }
  int32_t ViewY() const { return viewY_; }
  void SetViewX(int32_t X);
  void SetViewY(int32_t Y);
  void SetViewXY(int32_t X, int32_t Y);
  void GetMaxViewXY(int32_t& MaxX, int32_t& MaxY);
  int32_t ExtentWidth() const { return extentWidth_; }
  int32_t ExtentHeight() const { return extentHeight_; }

  TScrollStyle ScrollBars() const { return scrollBars_; }
  virtual void SetScrollBars(TScrollStyle Value);
  TRsStoreType StoreType() const { return storeType_; }
  void SetStoreType(TRsStoreType Value) { storeType_ = Value; }
  int32_t ThumbWidth() const { return thumbWidth_; }
  void SetThumbWidth(int32_t Value);
  int32_t ThumbHeight() const { return thumbHeight_; }
  void SetThumbHeight(int32_t Value);
  int32_t HorizBorder() const { return horizBorder_; }
  void SetHorizBorder(int32_t Value);
  int32_t VertBorder() const { return vertBorder_; }
  void SetVertBorder(int32_t Value);
  int32_t BottomGap() const { return bottomGap_; }
  void SetBottomGap(int32_t Value);
  int32_t UpperGap() const { return upperGap_; }
  void SetUpperGap(int32_t Value);
  TRsMDisplayMode DisplayMode() const { return displayMode_; }
  void SetDisplayMode(TRsMDisplayMode Value);
  // Cells per row: 0 one row, -1 as many as the client width holds.
  int32_t GridWidth() const { return gridWidth_; }
  void SetGridWidth(int32_t Value);
  bool VisibleSelection() const { return visibleSelection_; }
  void SetVisibleSelection(bool Value);
  int32_t SelectionWidth() const { return selectionWidth_; }
  void SetSelectionWidth(int32_t Value);
  TColor SelectionColor() const { return selectionColor_; }
  void SetSelectionColor(TColor Value);
  uint8_t MouseInteract() const { return mouseInteract_; }  // set of TRsMMouseInteractItems
  virtual void SetMouseInteract(uint8_t Value) { mouseInteract_ = Value; }
  uint8_t KeyInteract() const { return keyInteract_; }  // set of TRsMKeyInteractItems
  virtual void SetKeyInteract(uint8_t Value) { keyInteract_ = Value; }

  // --- painting
  virtual void PaintTo(TCanvas& ACanvas);

  // --- playback: the items one after another in single display, each for
  // its delay (at least 10 ms), looping.
  bool Playing() const { return playing_; }
  void SetPlaying(bool Value);
  // One frame: the WM_TIMER handler.
  void PlayStep();

  TViewChangeEvent OnViewChange;
  TRsMProgressEvent OnDrawProgress;
  TRsImageIDRequestEvent OnImageIDRequest;
  TRsImageDrawEvent OnImageDraw;
  TProgressEvent OnIOProgress;
  TRsImageSelectEvent OnImageSelect;

protected:
  virtual void DoViewChange(int Change);
  void Paint() override;
  void WMSize(TMessage& Message) override;
  void WMHScroll(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  void WMTimer(TMessage& Message) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  struct TItemRecord {
    std::vector<uint8_t> Dib;  // the packed picture; empty while decoded or without one
    int32_t UseCount = 0;
    int32_t Left = 0, Top = 0, Row = 0, Column = 0;
    TColor Background = clBtnFace;
    std::string FileName;  // to load the picture from on demand
    int32_t ImageID = -1;  // for OnImageIDRequest; -1 none
    int32_t Delay = 0;     // ms
  };

  bool ValidIndex(int32_t Index) const { return Index >= 0 && Index < ImageCount(); }
  void LoadItemData(int32_t Index);
  bool CanReload(const TItemRecord& Record) const { return Record.ImageID != -1 || !Record.FileName.empty(); }

  // layout
  void CalcLayout();
  // Cells per row, as the layout counts them.
  int32_t Columns();
  bool LayoutPass();
  void SetScrollBar(int Bar, int32_t ClientSize, int32_t Max, int32_t Pos);
  void ScrollMessage(TMessage& Message, bool Vertical);
  void ScrollToTopLeft();
  void ScrollToBottomRight();

  // painting
  void PaintItem(TCanvas& ACanvas, int32_t Index, const TRect& Client);
  void StopPlaying();

  std::vector<TItemRecord> records_;
  std::vector<std::unique_ptr<TBitmap>> bitmaps_;  // the decoded pictures, nil while packed
  TPoint viewAtMouseDown_, mouseDown_;
  int32_t viewX_ = 0, viewY_ = 0;
  TScrollStyle scrollBars_ = ssNone;
  TRsStoreType storeType_ = ietNormal;
  int32_t thumbWidth_ = 100, thumbHeight_ = 100;
  int32_t horizBorder_ = 4, vertBorder_ = 4;
  int32_t extentWidth_ = 0, extentHeight_ = 0;
  HDRAWDIB drawDib_ = nullptr;
  int32_t bottomGap_ = 0, upperGap_ = 0;
  TRsMDisplayMode displayMode_ = mdGrid;
  int32_t gridWidth_ = 0;
  std::unique_ptr<TRasterIO> io_;  // loads items that have a file name
  int32_t selected_ = -1;
  bool visibleSelection_ = true;
  int32_t selectionWidth_ = 3;
  TColor selectionColor_ = clRed;
  uint8_t mouseInteract_ = mmiSelect;
  uint8_t keyInteract_ = mkiMoveSelected;
  bool playing_ = false, timerActive_ = false, inPlayStep_ = false;
  int32_t playFrame_ = 0;
  TRsMDisplayMode savedDisplayMode_ = mdGrid;
  int32_t savedSelected_ = -1;
  int32_t lastChangeKind_ = kChangeNone, lastChangeIndex_ = 0;
  int layoutDepth_ = 0;
  bool buttonDown_ = false;
};

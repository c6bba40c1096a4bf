// TOpenRasterDialog: the panels placed into each run's dialog, and the
// larger preview window.

#include <iterator>

#include "imaging/dialogs/dialoglayout.h"
#include "imaging/dialogs/rasterdialogs.h"
#include "imaging/io/rasterio.h"
#include "imaging/io/rastermio.h"
#include "imaging/views/rastermview.h"
#include "imaging/views/rasterview.h"
#include "platform/gui/controls/comctrls.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/speedbutton.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/screen.h"

namespace {

// The speed buttons' glyphs, drawn here rather than shipped as pictures, on
// the colour a glyph leaves out.
constexpr TColor kGlyphBackground = clFuchsia;

// Fills the whole 16 by 16 bitmap with the background colour before draw runs, so that whatever
// draw leaves uncovered counts as transparent. A glyph must not use that colour itself.
template <class Draw>
void DrawGlyph(TBitmap& Glyph, Draw draw) {
  Glyph.SetPixelFormat(pf24bit);
  Glyph.SetSize(16, 16);
  TCanvas& canvas = Glyph.Canvas();
  canvas.Brush().SetColor(kGlyphBackground);
  canvas.FillRect(TRect{0, 0, 16, 16});
  draw(canvas);
}

void PlayGlyph(TBitmap& Glyph) {
  DrawGlyph(Glyph, [](TCanvas& C) {
    C.Pen().SetColor(RGB(0, 128, 0));
    C.Brush().SetColor(RGB(0, 128, 0));
    // The triangle points right, with its tip halfway down at (12, 8). Pen and brush share one
    // green, so no outline shows.
    const TPoint triangle[] = {{4, 2}, {12, 8}, {4, 14}};
    C.Polygon(triangle);
  });
}

// A magnifying glass.
void PreviewGlyph(TBitmap& Glyph) {
  DrawGlyph(Glyph, [](TCanvas& C) {
    C.Pen().SetColor(RGB(0, 0, 128));
    C.Brush().SetColor(RGB(200, 230, 255));
    C.Ellipse(2, 2, 11, 11);
    C.Pen().SetColor(clBlack);
    // The pen is widened only after the ellipse, which keeps the rim of the glass thin and makes
    // the handle thick.
    C.Pen().SetWidth(3);
    C.MoveTo(10, 10);
    C.LineTo(14, 14);
  });
}

}  // namespace

// The lower limit is tested first. On a screen of 1920 pixels a size of 40 gives 100, 800 stays
// 800, and 5000 gives 1920.
int PreviewWindowExtent(int Size, int Screen) {
  if (Size <= 100) return 100;
  return Size < Screen ? Size : Screen;
}

// The controls and loaders have this dialog as their owner, which frees them, so nothing is
// deleted by hand.
TOpenRasterDialog::~TOpenRasterDialog() = default;

// Runs once, from the constructor. The two panels get no parent here, since DoShow places them
// into the dialog of each run; the other controls are children of one of them.
void TOpenRasterDialog::CreatePanels() {
  InfoPanel = PlaceControl<TPanel>(this, nullptr, 0, 0, 550, 52);
  InfoPanel->SetName("InfoPanel");
  // Wide enough for the colours label in every language.
  PicturePanel = PlaceControl<TPanel>(this, nullptr, 0, 0, 200, 250);
  PicturePanel->SetName("PicturePanel");
  PicturePanel->SetShowHint(true);
  for (TPanel* panel : {InfoPanel, PicturePanel}) {
    panel->SetBevelOuter(bvNone);
    panel->SetVisible(true);
  }

  InfoLabel1 = PlaceControl<TLabel>(this, InfoPanel, 6, 6, 280, 17);
  InfoLabel2 = PlaceControl<TLabel>(this, InfoPanel, 6, 29, 280, 17);
  // The button ends at 290 + 132 = 422 and the check box starts 5 further on, at 427, the same
  // spacing that ArrangeInfoPanel keeps.
  AdvancedButton = PlaceControl<TButton>(this, InfoPanel, 290, 0, 132, 23);
  AdvancedButton->Hide();
  PreviewCheck = PlaceControl<TCheckBox>(this, InfoPanel, 427, 0, 120, 23);
  // Checked before OnClick is attached, as PreviewCheckClick would use views that do not exist
  // yet.
  PreviewCheck->SetChecked(true);
  PreviewCheck->Hide();
  PreviewCheck->OnClick = [this](TObject*) { PreviewCheckClick(); };

  ZoomCombo = PlaceControl<TComboBox>(this, PicturePanel, 6, 5, 56, 21);
  // The list allows no typed text, so ItemIndex is enough for ApplyZoom to know the choice.
  ZoomCombo->SetStyle(csDropDownList);
  ZoomCombo->SetHint("Zoom");
  ZoomCombo->OnChange = [this](TObject*) { ApplyZoom(); };
  PreviewButton = PlaceControl<TSpeedButton>(this, PicturePanel, 66, 5, 23, 22);
  PreviewGlyph(PreviewButton->Glyph());
  PreviewButton->OnClick = [this](TObject*) { ShowPreviewWindow(); };
  PlayButton = PlaceControl<TSpeedButton>(this, PicturePanel, 91, 5, 23, 22);
  PlayGlyph(PlayButton->Glyph());
  // A group of its own together with AllowAllUp makes this a switch that stays down until the next
  // click; PlayClick reads that state.
  PlayButton->SetGroupIndex(1);
  PlayButton->SetAllowAllUp(true);
  PlayButton->OnClick = [this](TObject*) { PlayClick(); };
  for (TSpeedButton* button : {PreviewButton, PlayButton}) {
    button->SetFlat(true);
    // Both start disabled, as there is nothing to enlarge or play before a file is loaded.
    button->SetEnabled(false);
  }
  PicLabel1 = PlaceControl<TLabel>(this, PicturePanel, 6, 180, 194, 17);
  PicLabel2 = PlaceControl<TLabel>(this, PicturePanel, 6, 203, 194, 17);
  PicLabel3 = PlaceControl<TLabel>(this, PicturePanel, 6, 226, 194, 17);

  // The single view and the frame view cover the same rectangle, and ShowViews decides which one
  // is seen.
  RasterView = PlaceControl<TRasterView>(this, PicturePanel, 6, 32, 139, 139);
  RasterView->SetMouseInteract(miScroll);
  RasterView->SetBackground(clWhite);
  RasterView->SetBackgroundStyle(iebsDiagonals);
  RasterView->OnDblClick = [this](TObject*) { ShowPreviewWindow(); };
  RasterIO = new TRasterIO(this);
  // Ties the loader to the view, so that a file it loads appears there.
  RasterIO->SetAttachedRaster(RasterView);
  RasterIO->OnProgress = [this](TObject* Sender, int Percent) { ProgressChanged(Sender, Percent); };

  RasterMView = PlaceControl<TRasterMView>(this, PicturePanel, 6, 32, 139, 139);
  RasterMView->SetBorderStyle(bsSingle);
  RasterMView->SetCtl3D(true);
  RasterMView->SetMouseInteract(mmiScroll | mmiSelect);
  RasterMView->SetScrollBars(ssHorizontal);
  RasterMView->SetKeyInteract(mkiMoveSelected);
  RasterMView->SetThumbHeight(109);
  RasterMView->SetThumbWidth(100);
  // Selecting a frame updates the labels, as each frame has parameters of its own.
  RasterMView->OnImageSelect = [this](TObject* Sender, int idx) { FrameSelected(Sender, idx); };
  RasterMView->SetBackground(clWhite);
  RasterMView->Hide();
  RasterMIO = new TRasterMIO(this);
  RasterMIO->SetAttachedMView(RasterMView);
  RasterMIO->OnProgress = [this](TObject* Sender, int Percent) { ProgressChanged(Sender, Percent); };

  // Over the views, as it was made after them.
  ProgressBar = PlaceControl<TProgressBar>(this, PicturePanel, 6, 90, 139, 19);
  ProgressBar->SetSmooth(true);
  ProgressBar->Hide();
}

// Lays out the button and the check box from left to right by their caption widths. Widths of 132
// and 120 put the box at 427 and need 427 + 120 + 3 = 550, the panel's least width; a button of
// 160 moves the box to 455 and widens the panel to 578.
void TOpenRasterDialog::ArrangeInfoPanel() {
  const int advanced = FittedWidth(*AdvancedButton, 132), preview = FittedWidth(*PreviewCheck, 120);
  AdvancedButton->SetBounds(290, 0, advanced, 23);
  PreviewCheck->SetBounds(290 + advanced + 5, 0, preview, 23);
  InfoPanel->SetWidth(std::max(550, PreviewCheck->Left() + preview + 3));
}

void TOpenRasterDialog::ShowPreviewWindow() {
  // The visible view tells which kind of file is loaded: the single picture, or otherwise the
  // bitmap the frame view gives. Without a picture no window opens, which matters for a double
  // click on the empty view.
  const TBitmap* picture = RasterView->Visible() ? &RasterView->Bitmap() : RasterMView->GetBitmap();
  if (!picture || picture->Empty()) return;
  TForm form(this);
  form.SetName("PreviewForm");
  form.SetCaption(": " + FileName());
  form.SetBorderStyle(bsSizeToolWin);
  // The form sees keys before the control with the focus, so Escape closes the window from the
  // view too.
  form.SetKeyPreview(true);
  form.OnKeyDown = [&form](TObject*, uint16_t& Key, TShiftState) {
    if (Key == VK_ESCAPE) form.Close();
  };
  form.SetPosition(poScreenCenter);
  // The form owns the view, so both go when this function returns.
  auto* view = new TRasterView(&form);
  view->SetName("RasterView");
  view->SetParent(&form);
  view->SetAlign(alClient);
  view->SetMouseInteract(TRsMouseInteract(miZoom) | miScroll);
  view->Assign(*picture);
  view->SetBackground(clWhite);
  view->SetBackgroundStyle(iebsChessboard);
  view->SetCenter(true);
  view->SetScrollBars(ssBoth);
  // Each side is limited on its own, so a wide, low picture fills the screen's width but keeps its
  // own height; the scroll bars reach the rest.
  form.SetClientWidth(PreviewWindowExtent(picture->Width(), Screen->Width()));
  form.SetClientHeight(PreviewWindowExtent(picture->Height(), Screen->Height()));
  // The call returns only after the window is closed, so the local form outlives the key handler
  // that refers to it.
  form.ShowModal();
}

// TOpenRasterDialog: the panels placed into each run's dialog, and the
// larger preview window.

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "imaging/rasterdialogs.h"
#include "imaging/rasterio.h"
#include "imaging/rastermio.h"
#include "imaging/rastermview.h"
#include "imaging/rasterview.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/screen.h"

namespace {

// The speed buttons' glyphs, drawn here rather than shipped as pictures.
template <class Draw>
QIcon DrawnGlyph(Draw draw) {
  // A pixmap's pixels are undefined until filled, so the transparent fill must come before the
  // drawing.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  {
    // The inner block ends the painter before the icon is made, since a pixmap must not be copied
    // while a painter is still active on it.
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
  }
  return QIcon(pixmap);
}

QIcon PlayGlyph() {
  return DrawnGlyph([](QPainter& P) {
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0, 128, 0));
    P.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
  });
}

// A magnifying glass.
QIcon PreviewGlyph() {
  return DrawnGlyph([](QPainter& P) {
    P.setPen(QPen(QColor(0, 0, 128), 2));
    P.setBrush(QColor(200, 230, 255));
    P.drawEllipse(QRectF(2, 2, 8, 8));
    P.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    // The lens ring has its centre at (6, 6) and an outer radius of 5. The 3 wide pen's round cap
    // reaches back from (10, 10) far enough to join the handle to that ring.
    P.drawLine(QPointF(10, 10), QPointF(14, 14));
  });
}

}  // namespace

// The lower bound of 100 is tested first, so it holds even for an empty size. With a screen of
// 1920, sizes 60, 800 and 4000 give 100, 800 and 1920.
int PreviewWindowExtent(int Size, int Screen) {
  if (Size <= 100) return 100;
  return Size < Screen ? Size : Screen;
}

// Deleting the two panels also deletes the labels, buttons, zoom list and progress bar, which are
// their Qt children. The views and I/O components were created with this dialog as their owner
// instead, so they are not deleted here.
TOpenRasterDialog::~TOpenRasterDialog() {
  // The views are controls of ours living in the panel: out of it first.
  RasterView->SetParentWidget(nullptr);
  RasterMView->SetParentWidget(nullptr);
  delete InfoPanel;
  delete PicturePanel;
}

// Both panels are created without a parent, so they belong to this object until its destructor
// deletes them. The children have fixed coordinates, which means a moved or widened control has to
// be checked against its neighbours and the panel's minimum size.
void TOpenRasterDialog::CreatePanels() {
  InfoPanel = new QWidget;
  InfoPanel->setObjectName("InfoPanel");
  // The check box ends at 427 + 120 = 547 and the lower label at 29 + 17 = 46, so both fit into
  // 550 by 52.
  InfoPanel->setMinimumSize(550, 52);
  InfoLabel1 = new QLabel(InfoPanel);
  InfoLabel1->setGeometry(6, 6, 280, 17);
  InfoLabel2 = new QLabel(InfoPanel);
  InfoLabel2->setGeometry(6, 29, 280, 17);
  AdvancedButton = new QPushButton(InfoPanel);
  AdvancedButton->setGeometry(290, 0, 132, 23);
  AdvancedButton->hide();
  PreviewCheck = new QCheckBox(InfoPanel);
  PreviewCheck->setGeometry(427, 0, 120, 23);
  PreviewCheck->setChecked(true);
  PreviewCheck->hide();
  // The clicked signal comes from the user's clicks and not from setChecked, so setting the box in
  // code does not run PreviewCheckClick.
  QObject::connect(PreviewCheck, &QCheckBox::clicked, [this] { PreviewCheckClick(); });

  PicturePanel = new QWidget;
  PicturePanel->setObjectName("PicturePanel");
  // Wide enough for the colours label in every language.
  PicturePanel->setFixedWidth(200);
  // The last label ends at 226 + 17 = 243, and the labels' right edge, 6 + 194, is exactly the
  // fixed width of 200.
  PicturePanel->setMinimumHeight(250);
  ZoomCombo = new QComboBox(PicturePanel);
  ZoomCombo->setGeometry(6, 5, 56, 21);
  ZoomCombo->setToolTip("Zoom");
  // The activated signal is sent for a choice made by the user, even when the same entry is picked
  // again. Code that changes the list's index has to call ApplyZoom itself.
  QObject::connect(ZoomCombo, &QComboBox::activated, [this] { ApplyZoom(); });
  PreviewButton = new QToolButton(PicturePanel);
  PreviewButton->setGeometry(66, 5, 23, 22);
  PreviewButton->setAutoRaise(true);
  PreviewButton->setIcon(PreviewGlyph());
  PreviewButton->setEnabled(false);
  QObject::connect(PreviewButton, &QToolButton::clicked, [this] { ShowPreviewWindow(); });
  PlayButton = new QToolButton(PicturePanel);
  PlayButton->setGeometry(91, 5, 23, 22);
  PlayButton->setAutoRaise(true);
  PlayButton->setCheckable(true);
  PlayButton->setIcon(PlayGlyph());
  PlayButton->setEnabled(false);
  QObject::connect(PlayButton, &QToolButton::clicked, [this] { PlayClick(); });
  // The list holds the addresses of the members, so the loop fills the members themselves and not
  // copies of the pointers.
  for (QLabel** label : {&PicLabel1, &PicLabel2, &PicLabel3}) *label = new QLabel(PicturePanel);
  PicLabel1->setGeometry(6, 180, 194, 17);
  PicLabel2->setGeometry(6, 203, 194, 17);
  PicLabel3->setGeometry(6, 226, 194, 17);

  RasterView = new TRasterView(this);
  RasterView->SetParentWidget(PicturePanel);
  // The same rectangle as RasterMView's below, so just one of the two should be visible at a time.
  // It ends at 32 + 139 = 171, above the first label at 180.
  RasterView->SetBounds(6, 32, 139, 139);
  RasterView->SetMouseInteract(miScroll);
  RasterView->SetBackground(clWhite);
  RasterView->SetBackgroundStyle(iebsDiagonals);
  RasterView->OnDblClick = [this](TObject*) { ShowPreviewWindow(); };
  RasterIO = new TRasterIO(this);
  RasterIO->SetAttachedRaster(RasterView);
  RasterIO->OnProgress = [this](TObject* Sender, int Percent) { ProgressChanged(Sender, Percent); };

  RasterMView = new TRasterMView(this);
  RasterMView->SetParentWidget(PicturePanel);
  RasterMView->SetBounds(6, 32, 139, 139);
  RasterMView->SetBorderStyle(bsSingle);
  RasterMView->SetCtl3D(true);
  RasterMView->SetMouseInteract(mmiScroll | mmiSelect);
  RasterMView->SetScrollBars(ssHorizontal);
  RasterMView->SetKeyInteract(mkiMoveSelected);
  RasterMView->SetThumbHeight(109);
  RasterMView->SetThumbWidth(100);
  RasterMView->OnImageSelect = [this](TObject* Sender, int idx) { FrameSelected(Sender, idx); };
  RasterMView->SetBackground(clWhite);
  // The single-image view is the one shown at first. ShowPreviewWindow relies on this visibility
  // to tell which view holds the picture.
  RasterMView->Hide();
  RasterMIO = new TRasterMIO(this);
  RasterMIO->SetAttachedMView(RasterMView);
  // Both I/O components report to the same handler, so they share one progress bar.
  RasterMIO->OnProgress = [this](TObject* Sender, int Percent) { ProgressChanged(Sender, Percent); };

  ProgressBar = new QProgressBar(PicturePanel);
  // Lies across the middle of the views' rectangle, at 90 to 109 within 32 to 171.
  ProgressBar->setGeometry(6, 90, 139, 19);
  ProgressBar->setRange(0, 100);
  ProgressBar->setTextVisible(false);
  ProgressBar->hide();
}

void TOpenRasterDialog::ShowPreviewWindow() {
  // With RasterView hidden, the picture comes from the multi-image view, which may have none;
  // hence the null test before Empty.
  const TBitmap* picture = RasterView->Visible() ? &RasterView->Bitmap() : RasterMView->GetBitmap();
  if (!picture || picture->Empty()) return;
  TForm form(this);
  form.SetName("PreviewForm");
  form.SetCaption(": " + FileName());
  form.SetBorderStyle(bsSizeToolWin);
  form.SetKeyPreview(true);
  // Capturing the form by reference is sound because it lives on this stack frame until ShowModal
  // has returned. Key preview lets the form see Escape even while the view has the focus.
  form.OnKeyDown = [&form](TObject*, uint16_t& Key, TShiftState) {
    if (Key == VK_ESCAPE) form.Close();
  };
  form.SetPosition(poScreenCenter);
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
  // Each axis is limited by itself: an image of 60 by 3000 on a screen of 1920 by 1080 gets a
  // client area of 100 by 1080, and the view's centring and scroll bars deal with the difference.
  form.SetClientWidth(PreviewWindowExtent(picture->Width(), Screen->Width()));
  form.SetClientHeight(PreviewWindowExtent(picture->Height(), Screen->Height()));
  form.ShowModal();
}

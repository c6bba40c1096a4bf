#include "imaging/rasterdialogs.h"

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

#include "imaging/base/captiontables.h"
#include "imaging/base/rsutils.h"
#include "imaging/rasterio.h"
#include "imaging/rasterview.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/gui/dialogs/filefilter.h"
#include "platform/gui/window/qtstring.h"
#include "platform/gui/window/screen.h"

namespace {

constexpr const char* kOpenFilter =
    "All graphics|*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.pcx;*.png;*.bmp;*.wmf;*.emf;*.ico;*.cur;*.avi"
    "|JPEG Bitmap (JPG;JPEG)|*.jpg;*.jpeg|CompuServe Bitmap (GIF)|*.gif|TIFF Bitmap (TIF;TIFF)|*.tif;*.tiff"
    "|PaintBrush (PCX)|*.pcx|Portable Network Graphics (PNG)|*.png|Windows Bitmap (BMP)|*.bmp"
    "|OS/2 Bitmap (BMP)|*.bmp|Enhanced Windows Metafile (EMF)|*.emf|Windows Metafile (WMF)|*.wmf"
    "|Icon resource (ICO)|*.ico|Cursor Resource (CUR)|*.cur|Video for Windows (AVI)|*.avi";
constexpr const char* kSaveFilter =
    "JPEG Bitmap (JPG)|*.jpg|CompuServe Bitmap (GIF)|*.gif|TIFF Bitmap (TIF)|*.tif|PaintBrush (PCX)|*.pcx"
    "|Portable Network Graphics (PNG)|*.png|Windows Bitmap (BMP)|*.bmp|OS/2 Bitmap (BMP)|*.bmp";

constexpr int kZooms[] = {25, 50, 75, 100, 125, 150, 175, 200, 300, 400};

bool IsRegularFile(const std::string& Name) {
  struct stat st {};
  return ::stat(Name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "50 Kb" from 1024 bytes on, else "N bytes".
std::string SizeText(int64_t Bytes) {
  return Bytes > 1023 ? std::to_string(Bytes / 1024) + " Kb" : std::to_string(Bytes) + " bytes";
}

// The extension a filter pattern stands for: ".png" of "*.png"; "" for "*.*" and "*".
std::string PatternExtension(const std::string& Pattern) {
  const size_t dot = Pattern.rfind('.');
  if (dot == std::string::npos || Pattern.find_first_of("*?", dot) != std::string::npos) return "";
  return Pattern.substr(dot);
}

}  // namespace

uint8_t ParamsPagesOfExtension(const std::string& Extension) {
  const std::string e = Extension.empty() || Extension[0] == '.' ? Extension : "." + Extension;
  if (e == ".jpg" || e == ".jpeg") return 4;
  if (e == ".tif" || e == ".tiff") return 8;
  if (e == ".gif") return 16;
  if (e == ".bmp") return 32;
  if (e == ".pcx") return 64;
  if (e == ".png") return 128;
  return 0;
}

std::string ReplaceNameExtension(const std::string& Name, const std::string& Extension) {
  const size_t slash = Name.rfind('/');
  const size_t dot = Name.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? Name.substr(0, dot) : Name) + Extension;
}

int PreviewWindowExtent(int Size, int Screen) {
  if (Size <= 100) return 100;
  return Size < Screen ? Size : Screen;
}

// ---------------------------------------------------------- TOpenRasterDialog

TOpenRasterDialog::TOpenRasterDialog(TComponent* AOwner) : TOpenRasterDialog(AOwner, false) {}

TOpenRasterDialog::TOpenRasterDialog(TComponent* AOwner, bool IsSave) : TOpenDialog(AOwner, IsSave) {
  SetFilter(IsSave ? kSaveFilter : kOpenFilter);
  CreatePanels();
}

TOpenRasterDialog::~TOpenRasterDialog() {
  // The view is a control of ours living in the panel: out of it first.
  RasterView->SetParentWidget(nullptr);
  delete InfoPanel;
  delete PicturePanel;
}

void TOpenRasterDialog::CreatePanels() {
  InfoPanel = new QWidget;
  InfoPanel->setObjectName("InfoPanel");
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
  QObject::connect(PreviewCheck, &QCheckBox::clicked, [this] { PreviewCheckClick(); });

  PicturePanel = new QWidget;
  PicturePanel->setObjectName("PicturePanel");
  // Wide enough for the colours label in every language.
  PicturePanel->setFixedWidth(200);
  PicturePanel->setMinimumHeight(250);
  ZoomCombo = new QComboBox(PicturePanel);
  ZoomCombo->setGeometry(6, 5, 56, 21);
  ZoomCombo->setToolTip("Zoom");
  QObject::connect(ZoomCombo, &QComboBox::activated, [this] { ApplyZoom(); });
  PreviewButton = new QToolButton(PicturePanel);
  PreviewButton->setGeometry(66, 5, 23, 22);
  PreviewButton->setAutoRaise(true);
  PreviewButton->setText("+");
  PreviewButton->setEnabled(false);
  QObject::connect(PreviewButton, &QToolButton::clicked, [this] { ShowPreviewWindow(); });
  PlayButton = new QToolButton(PicturePanel);
  PlayButton->setGeometry(91, 5, 23, 22);
  PlayButton->setAutoRaise(true);
  PlayButton->setCheckable(true);
  PlayButton->setText(QString::fromUtf8("\u25B6"));
  PlayButton->setEnabled(false);
  for (QLabel** label : {&PicLabel1, &PicLabel2, &PicLabel3}) *label = new QLabel(PicturePanel);
  PicLabel1->setGeometry(6, 180, 194, 17);
  PicLabel2->setGeometry(6, 203, 194, 17);
  PicLabel3->setGeometry(6, 226, 194, 17);

  RasterView = new TRasterView(this);
  RasterView->SetParentWidget(PicturePanel);
  RasterView->SetBounds(6, 32, 139, 139);
  RasterView->SetMouseInteract(miScroll);
  RasterView->SetBackground(clWhite);
  RasterView->SetBackgroundStyle(iebsDiagonals);
  RasterView->OnDblClick = [this](TObject*) { ShowPreviewWindow(); };
  RasterIO = new TRasterIO(this);
  RasterIO->SetAttachedRaster(RasterView);

  ProgressBar = new QProgressBar(PicturePanel);
  ProgressBar->setGeometry(6, 90, 139, 19);
  ProgressBar->setRange(0, 100);
  ProgressBar->setTextVisible(false);
  ProgressBar->hide();
  RasterIO->OnProgress = [this](TObject*, int Percent) { ProgressBar->setValue(Percent); };
}

bool TOpenRasterDialog::Execute() {
  PreviewCheck->setText(ToQString(CaptionText(TCaption::Preview, MsgLanguage)));
  PreviewCheck->show();
  return TOpenDialog::Execute();
}

std::string TOpenRasterDialog::FilterPattern() const {
  const std::vector<TFileFilter> filters = ParseFileFilter(Filter());
  const int index = FilterIndex();
  if (index < 1 || index > static_cast<int>(filters.size()) || filters[index - 1].Masks.empty()) return "";
  return filters[index - 1].Masks[0];
}

void TOpenRasterDialog::DoShow() {
  if (preview_) {
    ZoomCombo->clear();
    ZoomCombo->addItem("Fit", 0);
    for (int zoom : kZooms) ZoomCombo->addItem(QString("%1%").arg(zoom), zoom);
    ZoomCombo->setCurrentIndex(0);
    RasterView->SetBackground(clWhite);
    RasterView->SetCenter(true);
    PlayButton->setChecked(false);
    PlayButton->setEnabled(false);
  }
  PlacePanels(preview_ ? PicturePanel : nullptr, InfoPanel);
  TOpenDialog::DoShow();
}

void TOpenRasterDialog::DoClose() {
  TOpenDialog::DoClose();
  // Nothing of the last file stays in memory once the dialog is gone.
  ClearPreview();
  ShowInfo(nullptr);
}

void TOpenRasterDialog::ClearPreview() {
  RasterView->SetBackground(clWhite);
  RasterView->ResetImage();
  RasterView->Repaint();
}

void TOpenRasterDialog::DoSelectionChange() {
  if (inSelection_) return;
  inSelection_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{inSelection_};
  if (preview_) {
    const std::string name = FileName();
    bool ok = IsRegularFile(name);
    if (ok) {
      try {
        ok = PreviewFile(name);
      } catch (...) {
        ok = false;
      }
    }
    if (!ok) {
      ShowInfo(nullptr);
      PreviewButton->setEnabled(false);
      ClearPreview();
    }
  }
  TOpenDialog::DoSelectionChange();
}

bool TOpenRasterDialog::PreviewFile(const std::string& Name) {
  fileSize_ = FileSizeByName(Name);
  frames_ = 1;
  if (!PreviewCheck->isChecked()) {
    RasterIO->ReadParamsOnlyFromFile(Name);
    ShowInfo(RasterIO->Params().FileType != FileKind::None ? &RasterIO->Params() : nullptr);
    return true;
  }
  const TScreenCursor hourglass;
  ClearPreview();
  PlayButton->setChecked(false);
  PlayButton->setEnabled(false);
  ZoomCombo->setEnabled(true);
  RasterView->Show();
  ProgressBar->setValue(0);
  ProgressBar->show();
  ProgressBar->raise();
  struct HideBar {
    QProgressBar* bar;
    ~HideBar() { bar->hide(); }
  } hideBar{ProgressBar};
  RasterIO->LoadFromFile(Name);
  // An unknown kind loads nothing: no stale numbers of the file before.
  ShowInfo(RasterIO->Params().FileType != FileKind::None ? &RasterIO->Params() : nullptr);
  ZoomCombo->setCurrentIndex(0);
  ApplyZoom();
  PreviewButton->setEnabled(true);
  return true;
}

void TOpenRasterDialog::ShowInfo(const TIOParamsVals* Params) {
  if (!Params) {
    for (QLabel* label : {PicLabel1, PicLabel2, PicLabel3, InfoLabel1, InfoLabel2}) label->clear();
    return;
  }
  const TIOParamsVals& p = *Params;
  const int64_t bits = int64_t{p.SamplesPerPixel} * p.BitsPerSample;
  std::string size = std::to_string(p.Width) + " x " + std::to_string(p.Height) + " pixel";
  if (frames_ > 1) size += " , " + std::to_string(frames_) + " frames";
  PicLabel1->setText(ToQString(size));
  PicLabel2->setText(ToQString(std::to_string(int64_t{1} << (bits % 32)) + " " +
                               CaptionText(TCaption::Colors, MsgLanguage) + " (" + std::to_string(bits) + " bit)"));
  PicLabel3->setText(ToQString(std::to_string(p.DpiX) + " x " + std::to_string(p.DpiY) + " dpi"));
  const bool oneBit = p.SamplesPerPixel == 1 && p.BitsPerSample == 1;
  const int64_t memory = DibRowSize(p.Width, oneBit ? 1 : 24) * p.Height * frames_;
  InfoLabel2->setText(ToQString("File: " + SizeText(fileSize_) + "   Mem: " + SizeText(memory)));
  InfoLabel1->setText(ToQString(p.FormatText()));
}

void TOpenRasterDialog::ApplyZoom() {
  const int zoom = ZoomCombo->currentData().toInt();
  if (zoom > 0) RasterView->SetZoom(zoom);
  else RasterView->Fit();
}

void TOpenRasterDialog::PreviewCheckClick() {
  if (PreviewCheck->isChecked()) {
    DoSelectionChange();
    return;
  }
  ShowInfo(nullptr);
  ClearPreview();
  RasterView->SetZoom(100);
}

void TOpenRasterDialog::ShowPreviewWindow() {
  if (RasterView->Bitmap().Empty()) return;
  QDialog window(Dialog());
  window.setWindowFlag(Qt::Tool);
  window.setWindowTitle(ToQString(": " + FileName()));
  TRasterView view(nullptr);
  view.SetParentWidget(&window);
  view.SetMouseInteract(TRsMouseInteract(miZoom) | miScroll);
  view.Assign(RasterView->Bitmap());
  view.SetBackground(clWhite);
  view.SetBackgroundStyle(iebsChessboard);
  view.SetCenter(true);
  view.SetScrollBars(ssBoth);
  const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize()
                                                         : QSize(1024, 768);
  const int width = PreviewWindowExtent(view.Bitmap().Width(), screen.width());
  const int height = PreviewWindowExtent(view.Bitmap().Height(), screen.height());
  window.resize(width, height);
  view.SetBounds(0, 0, width, height);
  QObject::connect(&window, &QDialog::finished, [&view] { view.SetParentWidget(nullptr); });
  window.exec();
  view.SetParentWidget(nullptr);
}

// ---------------------------------------------------------- TSaveRasterDialog

TSaveRasterDialog::TSaveRasterDialog(TComponent* AOwner) : TOpenRasterDialog(AOwner, true) {
  QObject::connect(AdvancedButton, &QPushButton::clicked, [this] { AdvancedClick(); });
}

TSaveRasterDialog::~TSaveRasterDialog() { SetAttachedRasterIO(nullptr); }

void TSaveRasterDialog::SetAttachedRasterIO(TRasterIO* Value) {
  if (attached_) attached_->RemoveFreeNotification(this);
  attached_ = Value;
  if (attached_) attached_->FreeNotification(this);
}

void TSaveRasterDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TOpenRasterDialog::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == attached_) attached_ = nullptr;
}

bool TSaveRasterDialog::Execute() {
  preview_ = exOptions_ & sdShowPreview;
  AdvancedButton->setText(ToQString(CaptionText(TCaption::Advanced, MsgLanguage) + "..."));
  AdvancedButton->setVisible(exOptions_ & sdShowAdvanced);
  PreviewCheck->setText(ToQString(CaptionText(TCaption::Preview, MsgLanguage)));
  PreviewCheck->setVisible(preview_);
  if (attached_) saved_.Assign(attached_->Params());
  if (!TOpenDialog::Execute()) {
    if (attached_) attached_->Params().Assign(saved_);
    return false;
  }
  const std::string name = FileName();
  if (ExtractFileExt(name).empty()) SetFileName(name + PatternExtension(FilterPattern()));
  return true;
}

void TSaveRasterDialog::DoShow() {
  TOpenRasterDialog::DoShow();
  FollowFilterSuffix();
}

void TSaveRasterDialog::FollowFilterSuffix() {
  if (!Dialog() || !DefaultExt().empty()) return;
  const std::string extension = PatternExtension(FilterPattern());
  Dialog()->setDefaultSuffix(ToQString(extension.empty() ? "" : extension.substr(1)));
}

void TSaveRasterDialog::DoTypeChange() {
  UpdateExtension();
  FollowFilterSuffix();
  TOpenRasterDialog::DoTypeChange();
}

void TSaveRasterDialog::UpdateExtension() {
  const std::string typed = ExtractFileName(FileSpec());
  const std::string extension = PatternExtension(FilterPattern());
  // Nothing typed stays nothing, not a bare ".jpg".
  if (typed.empty() || extension.empty()) return;
  SetFileSpec(ReplaceNameExtension(typed, extension));
}

void TSaveRasterDialog::AdvancedClick() {
  const std::string typed = FileSpec();
  uint8_t pages = ParamsPagesOfExtension(LowerCaseFileExt(typed.empty() ? FileName() : typed));
  if (!pages) pages = ParamsPagesOfExtension(LowerCase(DefaultExt()));
  if (!pages || !attached_) return;
  attached_->ShowParamsDialog(pages);
}

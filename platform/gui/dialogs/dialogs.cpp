#include "platform/gui/dialogs/dialogs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPalette>
#include <memory>

#include "platform/core/paths.h"
#include "platform/gui/dialogs/filefilter.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/control.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/qtstring.h"

namespace {

TOpenDialog::TExecuteHook& FileHook() {
  static TOpenDialog::TExecuteHook hook;
  return hook;
}

TColorDialog::TExecuteHook& ColorHook() {
  static TColorDialog::TExecuteHook hook;
  return hook;
}

QString QtPath(const std::string& Path) { return QFile::decodeName(QByteArray(Path.data(), static_cast<qsizetype>(Path.size()))); }

struct DialogDirCloser {
  void operator()(DIR* Dir) const { closedir(Dir); }
};

// The bytes of a path the dialog hands back. Qt decodes names as UTF-8, so
// a name that is not UTF-8 comes back changed; it is found again as the
// entry of its folder that Qt shows under the same text.
std::string PathBytes(const QString& Path) {
  const QByteArray encoded = QFile::encodeName(Path);
  const std::string bytes(encoded.constData(), static_cast<size_t>(encoded.size()));
  struct stat st;
  const qsizetype slash = Path.lastIndexOf('/');
  if (lstat(bytes.c_str(), &st) == 0 || slash < 0) return bytes;
  const std::string folder = slash == 0 ? std::string() : PathBytes(Path.left(slash));
  const QString name = Path.mid(slash + 1);
  if (std::unique_ptr<DIR, DialogDirCloser> dir(opendir(folder.empty() ? "/" : folder.c_str())); dir)
    while (const dirent* entry = readdir(dir.get()))
      if (QFile::decodeName(entry->d_name) == name) return folder + "/" + entry->d_name;
  const QByteArray tail = QFile::encodeName(name);
  return folder + "/" + std::string(tail.constData(), static_cast<size_t>(tail.size()));
}

// The dialog names the filter shown by its description alone (the patterns
// are hidden); 1 for the first, 0 for none.
int FilterNumber(const std::string& Filter, const QString& Shown) {
  const std::vector<TFileFilter> filters = ParseFileFilter(Filter);
  for (size_t i = 0; i < filters.size(); ++i)
    if (ToQString(filters[i].Description) == Shown || QtNameFilter(filters[i]) == Shown) return static_cast<int>(i) + 1;
  return 0;
}

bool Exists(const std::string& Path) {
  struct stat st;
  return stat(Path.c_str(), &st) == 0;
}

// Qt checks that an opened file exists by its decoded name, which fails for
// names that are not UTF-8; the check is ours, on the bytes, with the
// platform's messages, and the dialog stays while a name is refused. The
// overwrite question is ours too, asked of the name with its suffix added.
class TCheckedFileDialog : public QFileDialog {
public:
  TCheckedFileDialog(QWidget* Parent, TOpenOptions Options, const QString& Title, std::function<bool(QFileDialog&)> CanClose)
      : QFileDialog(Parent), options_(Options), title_(FromQString(Title)), canClose_(std::move(CanClose)) {}

  void accept() override {
    const QStringList files = selectedFiles();
    if (acceptMode() == AcceptOpen) {
      for (const QString& path : files)
        if (!Openable(path)) return;
    } else if (!files.isEmpty() && !Replaceable(files.first())) {
      return;
    }
    if (!files.isEmpty() && !QFileInfo(files.first()).isDir() && !canClose_(*this)) return;
    QFileDialog::accept();
  }

private:
  bool Openable(const QString& Path) const {
    const std::string bytes = PathBytes(Path);
    if (QFileInfo(Path).isDir() || Exists(bytes)) return true;
    const bool folderExists = Exists(ExtractFileDir(bytes));
    if (folderExists && !(options_ & ofFileMustExist)) return true;
    if (!folderExists && !(options_ & (ofFileMustExist | ofPathMustExist))) return true;
    ::MessageBox(0, ExtractFileName(bytes) + (folderExists ? "\nFile not found.\nCheck the file name and try again."
                                                  : "\nPath does not exist.\nCheck the path and try again."),
                 title_, MB_OK | MB_ICONWARNING);
    return false;
  }

  bool Replaceable(const QString& Path) const {
    return !(options_ & ofOverwritePrompt) || QFileInfo(Path).isDir() || ConfirmReplace(PathBytes(Path), title_);
  }

  TOpenOptions options_;
  std::string title_;
  std::function<bool(QFileDialog&)> canClose_;
};

}  // namespace

bool ConfirmReplace(const std::string& Path, const std::string& Title) {
  return !Exists(Path) || ::MessageBox(0, ExtractFileName(Path) + " already exists.\nDo you want to replace it?",
                                       Title, MB_YESNO | MB_ICONWARNING) == IDYES;
}

// ------------------------------------------------------------ TCommonDialog

void TCommonDialog::DoShow() {
  if (OnShow) OnShow(this);
}

void TCommonDialog::DoClose() {
  if (OnClose) OnClose(this);
}

// -------------------------------------------------------------- TOpenDialog

TOpenDialog::TOpenDialog(TComponent* AOwner) : TOpenDialog(AOwner, false) {}

TOpenDialog::TOpenDialog(TComponent* AOwner, bool IsSave) : TCommonDialog(AOwner), isSave_(IsSave) {}

TOpenDialog::~TOpenDialog() = default;

void TOpenDialog::SetExecuteHook(TExecuteHook Hook) { FileHook() = std::move(Hook); }

void TOpenDialog::DoSelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

void TOpenDialog::DoFolderChange() {
  if (OnFolderChange) OnFolderChange(this);
}

void TOpenDialog::DoTypeChange() {
  if (OnTypeChange) OnTypeChange(this);
}

bool TOpenDialog::Execute() {
  if (FileHook()) return FileHook()(*this);
  files_.Clear();
  TCheckedFileDialog dialog(QApplication::activeWindow(), options_,
                           title_.empty() ? (isSave_ ? "Save As" : "Open") : ToQString(title_), [this](QFileDialog& Shown) {
                             fileName_ = PathBytes(Shown.selectedFiles().first());
                             bool canClose = true;
                             if (OnCanClose) GuardedCall([&] { OnCanClose(this, canClose); });
                             return canClose;
                           });
  Prepare(dialog);
  const std::string before = fileName_;
  pointed_.clear();
  QObject::connect(&dialog, &QFileDialog::currentChanged, [this](const QString& Path) { PointAt(PathBytes(Path)); });
  // Qt tells of a name typed into the name box by no signal of its own.
  if (const QLineEdit* edit = dialog.findChild<QLineEdit*>("fileNameEdit"))
    QObject::connect(edit, &QLineEdit::textChanged, [this, &dialog](const QString& Text) {
      if (!Text.isEmpty()) PointAt(PathBytes(dialog.directory().absoluteFilePath(Text)));
    });
  QObject::connect(&dialog, &QFileDialog::filterSelected, [this](const QString& Shown) {
    if (const int number = FilterNumber(filter_, Shown)) filterIndex_ = number;
    GuardedCall([this] { DoTypeChange(); });
  });
  QObject::connect(&dialog, &QFileDialog::directoryEntered, [this] { GuardedCall([this] { DoFolderChange(); }); });
  // The dialog is reachable exactly while it runs, however the run ends;
  // our panels leave it before it is destroyed with its children.
  struct Running {
    TOpenDialog& owner;
    ~Running() {
      for (TWinControl* panel : owner.placed_) panel->SetParentWidget(nullptr);
      owner.placed_.clear();
      owner.dialog_ = nullptr;
    }
  } running{*this};
  dialog_ = &dialog;
  DoShow();
  const bool chosen = dialog.exec() == QDialog::Accepted;
  DoClose();
  if (chosen) TakeResult(dialog);
  else fileName_ = before;
  return chosen;
}

void TOpenDialog::PointAt(const std::string& Path) {
  // A click in the list also writes the name box: one change, not two.
  if (Path == pointed_) return;
  pointed_ = fileName_ = Path;
  GuardedCall([this] { DoSelectionChange(); });
}

void TOpenDialog::Prepare(QFileDialog& Dialog) {
  Dialog.setOption(QFileDialog::DontUseNativeDialog);
  Dialog.setOption(QFileDialog::HideNameFilterDetails);
  Dialog.setOption(QFileDialog::DontConfirmOverwrite);
  Dialog.setWindowTitle(title_.empty() ? (isSave_ ? "Save As" : "Open") : ToQString(title_));
  Dialog.setAcceptMode(isSave_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Qt's own existence check works on decoded names; several files need its mode even so.
  Dialog.setFileMode(!isSave_ && (options_ & ofAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
  if (!defaultExt_.empty()) Dialog.setDefaultSuffix(ToQString(defaultExt_));

  QStringList filters;
  for (const TFileFilter& f : ParseFileFilter(filter_)) filters << QtNameFilter(f);
  if (!filters.isEmpty()) {
    Dialog.setNameFilters(filters);
    if (filterIndex_ >= 1 && filterIndex_ <= filters.size()) Dialog.selectNameFilter(filters[filterIndex_ - 1]);
  }
  const std::string folder = !initialDir_.empty() ? initialDir_ : ExtractFileDir(fileName_);
  if (!folder.empty()) Dialog.setDirectory(QtPath(folder));
  if (!fileName_.empty()) Dialog.selectFile(QtPath(ExtractFileName(fileName_)));
}

void TOpenDialog::PlacePanels(TWinControl* Right, TWinControl* Below) {
  auto* grid = dialog_ ? qobject_cast<QGridLayout*>(dialog_->layout()) : nullptr;
  if (!grid) return;
  const int rows = grid->rowCount(), columns = grid->columnCount();
  // The dialog takes the face colour our panels and their controls paint.
  QPalette face = dialog_->palette();
  face.setColor(QPalette::Window, QtColor(clBtnFace));
  dialog_->setPalette(face);
  auto place = [this](TWinControl* Panel) {
    Panel->SetParentWidget(dialog_);
    Panel->Widget()->setMinimumSize(Panel->Width(), Panel->Height());
    placed_.push_back(Panel);
    return Panel->Widget();
  };
  if (Right) {
    grid->addWidget(place(Right), 0, columns, rows, 1);
    Right->Widget()->setMaximumWidth(Right->Width());
  }
  if (Below) grid->addWidget(place(Below), rows, 0, 1, columns + (Right ? 1 : 0));
}

TPoint TOpenDialog::DialogSize() const {
  if (!dialog_) return TPoint{0, 0};
  // Its own size once it has one, else the one its controls ask for.
  const QSize size = dialog_->testAttribute(Qt::WA_Resized) ? dialog_->size() : dialog_->sizeHint();
  return TPoint{size.width(), size.height()};
}

void TOpenDialog::MoveDialog(int Left, int Top) {
  if (dialog_) dialog_->move(Left, Top);
}

void TOpenDialog::SetDialogDefaultExt(const std::string& Extension) {
  if (dialog_) dialog_->setDefaultSuffix(ToQString(Extension));
}

std::string TOpenDialog::FileSpec() const {
  const QLineEdit* edit = dialog_ ? dialog_->findChild<QLineEdit*>("fileNameEdit") : nullptr;
  return edit ? FromQString(edit->text()) : std::string();
}

void TOpenDialog::SetFileSpec(const std::string& Value) {
  if (QLineEdit* edit = dialog_ ? dialog_->findChild<QLineEdit*>("fileNameEdit") : nullptr)
    edit->setText(ToQString(Value));
}

void TOpenDialog::TakeResult(QFileDialog& Dialog) {
  files_.Clear();
  for (const QString& path : Dialog.selectedFiles()) files_.Add(PathBytes(path));
  fileName_ = files_.Count() > 0 ? files_[0] : "";
  if (const int number = FilterNumber(filter_, Dialog.selectedNameFilter())) filterIndex_ = number;
}

// ------------------------------------------------------------- TColorDialog

void TColorDialog::SetExecuteHook(TExecuteHook Hook) { ColorHook() = std::move(Hook); }

bool TColorDialog::Execute() {
  if (ColorHook()) return ColorHook()(*this);
  QColorDialog dialog(QtColor(color_), QApplication::activeWindow());
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  DoShow();
  const bool chosen = dialog.exec() == QDialog::Accepted;
  DoClose();
  if (chosen) {
    const QColor c = dialog.selectedColor();
    color_ = RGB(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
  }
  return chosen;
}

// TfrmMain: the thumbnail grid, built from the shell list's files with the
// tree locked, the progress in the status panel and Stop beside it. The grid
// holds its updates while it fills, as adding items one by one to a shown
// grid would cost, and lets them through a few times a second so that the
// user sees the squares as they are made.

#include <utility>
#include <vector>

#include "browser/mainform.h"
#include "platform/core/pathhelpers.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/comctrls.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/listview.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/drawing/bitmapimage.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/screen.h"
#include "shellctl/shelllist.h"
#include "shellctl/shelltree.h"

namespace {
// How often a filling grid shows what it has.
constexpr uint32_t kShowGridEveryMs = 250;
}  // namespace

TThumbnailBuild::Sink TfrmMain::BuildSink() {
  TThumbnailBuild::Sink sink;
  sink.Started = [this] { BuildStarted(); };
  sink.Begin = [this](int Max) {
    Screen->SetCursor(crHourGlass);
    prgBar->SetPosition(0);
    prgBar->SetMax(Max);
    lvThumbs->Items().Clear();
    // The grid is not drawn while it fills: show it empty first, not as
    // whatever was on the screen before.
    lvThumbs->Update();
    // Square images of the list's height, kept in the store rather than in
    // the list: ten thousand squares would otherwise stay in memory.
    thumbStore_.Clear();
    imgListThumbs->ShareImages({[this] { return thumbStore_.Count(); },
                                [this](int Index) {
                                  TBitmap square;
                                  return thumbStore_.Get(Index, square) ? BitmapToImage(square) : QImage();
                                },
                                [](int) { return -1; }});
    imgListThumbs->SetWidth(imgListThumbs->Height());
    lvThumbs->Items().BeginUpdate();
    itemsUpdating_ = true;
    gridShown_ = 0;
  };
  sink.Progress = [this](const std::string& Text) {
    lblFileName->SetCaption(Text);
    lblFileName->Update();
    prgBar->StepIt();
  };
  sink.Add = [this](const TBitmap& Thumb, const std::string& Caption, const std::string& Path) {
    const int image = thumbStore_.Add(Thumb);
    TListItem* item = lvThumbs->Items().Add();
    item->SetCaption(Caption);
    item->SubItems().Add(Path);
    item->SetImageIndex(image);
  };
  sink.ProcessMessages = [this] {
    // The first square shows at once, the later ones a few times a second.
    const int made = lvThumbs->Items().Count();
    const bool show = itemsUpdating_ && made > gridShown_ &&
                      (gridShown_ == 0 || GetTickCount() - gridShownAt_ >= kShowGridEveryMs);
    if (show) lvThumbs->Items().EndUpdate();
    // The released grid paints while messages are pumped.
    Application->ProcessMessages();
    if (!show) return;
    lvThumbs->Items().BeginUpdate();
    gridShown_ = made;
    gridShownAt_ = GetTickCount();
  };
  sink.Finished = [this] { BuildFinished(); };
  return sink;
}

void TfrmMain::BuildStarted() {
  prgBar->Show();
  PlaceStopButton();
  btnCancelTNLoad->Show();
}

void TfrmMain::BuildFinished() {
  lblFileName->SetCaption("");
  if (itemsUpdating_) lvThumbs->Items().EndUpdate();
  itemsUpdating_ = false;
  Screen->SetCursor(crDefault);
  prgBar->Hide();
  btnCancelTNLoad->Hide();
}

void TfrmMain::ListFolderChanged() {
  UpdateHeading();
  const bool listCurrent = listFilled_;
  listFilled_ = false;
  if (!listCurrent)
    gridAwaitsFill_ = true;
  else if (ThumbnailsShown() && !starting_)
    BuildGridLater();
}

void TfrmMain::ListFillComplete() {
  listFilled_ = true;
  const bool build = gridAwaitsFill_;
  gridAwaitsFill_ = false;
  // A build under way looks at the folder again when it ends.
  if (build && !Building() && ThumbnailsShown() && !starting_) BuildGridLater();
  UpdateCommandStates();
}

void TfrmMain::LoadFolderThumbnails() {
  // A build under way keeps its list: a second one would clear the grid
  // under it. It looks at the folder again when it ends. A search fills the
  // list itself.
  if (!Building() && !searching_) {
    fileList_.Clear();
    const std::string path = SelectedFolderPath();
    if (FolderExists(path)) {
      const std::string folder = IncludeTrailingSlash(path);
      for (int i = 0; i < ScShellList1->Items().Count(); ++i) fileList_.Add(folder + ScShellList1->Items()[i]->Caption());
      RunThumbnailBuild();
    } else {
      // A virtual folder or one gone: the files of the last folder must not
      // stay in the grid under this one's heading.
      lvThumbs->Items().Clear();
    }
  }
  UpdateCommandStates();
}

void TfrmMain::RunThumbnailBuild() {
  if (Building()) return;
  lvThumbs->Items().Clear();
  // Disabling the tree sends its focus on to the next control; it comes back
  // after the build unless the user has put it elsewhere meanwhile.
  const bool treeFocused = ScShellTree1->Focused();
  ScShellTree1->SetEnabled(false);
  TWinControl* const focusedInstead = ActiveControl();
  builtFolder_ = SelectedFolderPath();
  std::vector<std::string> files;
  for (int i = 0; i < fileList_.Count(); ++i) files.push_back(fileList_[i]);
  build_.Run(std::move(files));
  const bool closing = build_.ClosePending;
  if (closing) {
    build_.ClosePending = false;
    Close();
  }
  ScShellTree1->SetEnabled(true);
  if (!closing && treeFocused && ActiveControl() == focusedInstead) ScShellTree1->SetFocus();
  prgBar->Hide();
  btnCancelTNLoad->Hide();
  if (std::exchange(searchAfterBuild_, false)) {
    if (!closing) SearchFiles();
    return;
  }
  // The folder changed while the grid was being built: show the new one.
  if (!closing && !searching_ && !gridAwaitsFill_ && ThumbnailsShown() && SelectedFolderPath() != builtFolder_)
    LoadFolderThumbnails();
}

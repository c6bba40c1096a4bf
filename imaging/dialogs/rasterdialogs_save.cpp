// TSaveRasterDialog: "Advanced..." on the attached component's parameters,
// put back on cancel, and the name completed from the filter shown.

#include "formats/imageformats.h"
#include "imaging/base/captiontables.h"
#include "imaging/base/rsutils.h"
#include "imaging/dialogs/rasterdialogs.h"
#include "imaging/io/rasterio.h"
#include "imaging/io/rastermio.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/stdctrls.h"

// Execute drives the dialog: it copies the attached component's parameter record into saved_, runs
// the base dialog and writes the copy back if that answers false. While the dialog is up, a change
// of filter rewrites the typed name's extension and then the default one, and the Advanced button
// turns the name's extension into a page set for the component's own parameter dialog. attached_
// links these steps; it is null or one of two component classes, and it is cleared by notification
// when the component is freed first.
uint8_t ParamsPagesOfExtension(const std::string& Extension) {
  if (Extension.empty()) return 0;
  const TImageFormat* format = ImageFormatOfFile(Extension[0] == '.' ? Extension : "." + Extension);
  return format ? format->ParamsPages : 0;
}

TSaveRasterDialog::TSaveRasterDialog(TComponent* AOwner) : TOpenRasterDialog(AOwner, true) {
  AdvancedButton->OnClick = [this](TObject*) { AdvancedClick(); };
}

// Detaching takes back the free notification, so the component does not later notify a dialog that
// is gone.
TSaveRasterDialog::~TSaveRasterDialog() { SetAttachedRasterIO(nullptr); }

void TSaveRasterDialog::SetAttachedRasterIO(TComponent* Value) {
  // A component of another class is ignored and the earlier attachment stays; null passes and
  // detaches.
  if (Value && !dynamic_cast<TRasterIO*>(Value) && !dynamic_cast<TRasterMIO*>(Value)) return;
  if (attached_) attached_->RemoveFreeNotification(this);
  attached_ = Value;
  if (attached_) attached_->FreeNotification(this);
}

void TSaveRasterDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TOpenRasterDialog::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == attached_) attached_ = nullptr;
}

// Null means either nothing attached or a loader without a first item; Execute tells the two apart
// by looking at attached_.
TIOParamsVals* TSaveRasterDialog::AttachedParams() const {
  if (auto* io = dynamic_cast<TRasterIO*>(attached_)) return &io->Params();
  if (auto* loader = dynamic_cast<TRasterMIO*>(attached_)) return loader->ItemParams(0);
  return nullptr;
}

bool TSaveRasterDialog::Execute() {
  preview_ = exOptions_ & sdShowPreview;
  AdvancedButton->SetCaption(CaptionText(TCaption::Advanced, MsgLanguage) + "...");
  AdvancedButton->SetVisible(exOptions_ & sdShowAdvanced);
  PreviewCheck->SetCaption(CaptionText(TCaption::Preview, MsgLanguage));
  PreviewCheck->SetVisible(preview_);
  ArrangeInfoPanel();
  TIOParamsVals* params = AttachedParams();
  // A loader without items has nothing to save.
  if (attached_ && !params) return false;
  if (params) saved_.Assign(*params);
  if (!TOpenDialog::Execute()) {
    // The record is looked up again because the component may have been detached, or its items
    // changed, while the dialog ran.
    if (TIOParamsVals* now = AttachedParams()) now->Assign(saved_);
    return false;
  }
  const std::string name = FileName();
  if (ExtractFileExt(name).empty()) SetFileName(name + FilterExtension(FilterIndex()));
  return true;
}

void TSaveRasterDialog::DoShow() {
  TOpenRasterDialog::DoShow();
  FollowFilterSuffix();
}

void TSaveRasterDialog::FollowFilterSuffix() {
  if (!Running() || !DefaultExt().empty()) return;
  const std::string extension = FilterExtension(FilterIndex());
  // The filter's extension carries its dot and the default extension does not: ".jpg" becomes
  // "jpg".
  SetDialogDefaultExt(extension.empty() ? "" : extension.substr(1));
}

void TSaveRasterDialog::DoTypeChange() {
  UpdateExtension();
  FollowFilterSuffix();
  TOpenRasterDialog::DoTypeChange();
}

void TSaveRasterDialog::UpdateExtension() {
  const std::string typed = ExtractFileName(FileSpec());
  const std::string extension = FilterExtension(FilterIndex());
  // Nothing typed stays nothing, not a bare ".jpg".
  if (typed.empty() || extension.empty()) return;
  // With a ".jpg" filter "photo.png" becomes "photo.jpg"; only the name goes back, without any
  // folder typed before it.
  SetFileSpec(ChangeFileExt(typed, extension));
}

void TSaveRasterDialog::AdvancedClick() {
  const std::string typed = FileSpec();
  uint8_t pages = ParamsPagesOfExtension(LowerCaseFileExt(typed.empty() ? FileName() : typed));
  // A name with no known extension falls back on the default extension, which
  // ParamsPagesOfExtension accepts without a dot.
  if (!pages) pages = ParamsPagesOfExtension(LowerCase(DefaultExt()));
  if (!pages) return;
  if (auto* io = dynamic_cast<TRasterIO*>(attached_)) io->ShowParamsDialog(pages);
  else if (auto* loader = dynamic_cast<TRasterMIO*>(attached_)) loader->ShowParamsDialog(0, pages);
}

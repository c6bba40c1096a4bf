// The send dialog's attachments: the Files pop-up (add, remove all, remove
// one) and files dropped on the dialog.

#include "mail/smtpemailform.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/system/dropfiles.h"
#include "widgets/flatbutton.h"

namespace {

// A file's item; '&' in a path is shown as itself, not as an access key.
std::string RemoveCaption(const std::string& Path) {
  std::string caption = "Remove: ";
  for (char c : Path) {
    if (c == '&') caption += '&';
    caption += c;
  }
  return caption;
}

}  // namespace

void TfrmSMTPEmail::btnFilesClick(TObject*) {
  TMenuItem* items = pumAttachments->Items();
  const bool any = attachments_.Count() > 0;
  miFilesLine->SetVisible(any);
  miRemoveAll->SetEnabled(any);
  for (int i = items->Count() - 1; i >= 0; --i)
    if (items->Items(i)->Tag() == 0) delete items->Items(i);
  for (int i = 0; i < attachments_.Count(); ++i)
    AddMenuItem(this, items, RemoveCaption(attachments_[i]), 0, 0,
                [this](TObject* Sender) { RemoveAttachmentClick(Sender); });
  const TPoint at = btnFiles->ClientToScreen(TPoint{0, btnFiles->Height()});
  pumAttachments->Popup(at.X, at.Y);
}

void TfrmSMTPEmail::miAddFilesClick(TObject*) {
  if (!dlgOpen->Execute()) return;
  for (int i = 0; i < dlgOpen->Files().Count(); ++i) attachments_.Add(dlgOpen->Files()[i]);
  ShowAttachmentCount();
}

void TfrmSMTPEmail::miRemoveAllClick(TObject*) {
  attachments_.Clear();
  ShowAttachmentCount();
}

void TfrmSMTPEmail::RemoveAttachmentClick(TObject* Sender) {
  const std::string caption = static_cast<TMenuItem*>(Sender)->Caption();
  for (int i = attachments_.Count() - 1; i >= 0; --i)
    if (RemoveCaption(attachments_[i]) == caption) attachments_.Delete(i);
  ShowAttachmentCount();
}

// Every dropped file, each under its whole name.
void TfrmSMTPEmail::WMDropFiles(TMessage& Message) {
  const auto drop = static_cast<HDROP>(Message.WParam);
  const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const std::string name = DragQueryFileName(drop, i);
    if (!name.empty()) attachments_.Add(name);
    ShowAttachmentCount();
  }
  DragFinish(drop);
  Message.Result = 0;
}

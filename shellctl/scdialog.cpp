/*
 * Lets a dialog run once at a time around the derived class's DoExecute, and converts its form's
 * size and state to and from a stream record.
 */
#include "shellctl/scdialog.h"

#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"

bool TScDialog::Execute() {
  if (executing_) throw Exception(ClassName() + " already executing");
  executing_ = true;
  // Clears the flag also when DoExecute throws; otherwise the dialog could not be run again.
  struct TDone {
    bool& flag;
    ~TDone() { flag = false; }
  } done{executing_};
  return DoExecute();
}

void TScDialog::DoInitialized() {
  if (OnInitialized) OnInitialized(this);
}

void TScDialog::ReadFormState(TStream& Stream) {
  uint8_t record[9];
  Stream.ReadBuffer(record, sizeof record);
  formWidth_ = static_cast<int32_t>(LoadLE32(record));
  formHeight_ = static_cast<int32_t>(LoadLE32(record + 4));
  // Any byte other than 1 or 2 counts as normal.
  formWindowState_ = record[8] == 1 ? wsMinimized : record[8] == 2 ? wsMaximized : wsNormal;
}

void TScDialog::WriteFormState(TStream& Stream) {
  uint8_t record[9];
  StoreLE32(record, static_cast<uint32_t>(formWidth_));
  StoreLE32(record + 4, static_cast<uint32_t>(formHeight_));
  record[8] = static_cast<uint8_t>(formWindowState_);
  Stream.WriteBuffer(record, sizeof record);
}

/*
 * Adapts edits, combo boxes and memos through closures, so only Attach needs the concrete type.
 * Leaving an empty field arms the placeholder, and entering disarms it; armed_ keeps a later entry
 * from wiping what the user typed.
 */
#include "mail/placeholder.h"

#include "platform/gui/controls/memo.h"
#include "platform/gui/controls/stdctrls.h"

template <class TField>
void TPlaceholder::Attach(TField* Field, bool ClearsAlways, bool Memo) {
  field_ = Field;
  font_ = &Field->Font();
  get_ = [Field] { return Field->Text(); };
  set_ = [Field](const std::string& Value) { Field->SetText(Value); };
  clearsAlways_ = ClearsAlways;
  memo_ = Memo;
  Field->SetHint(text_);
  Field->OnEnter = [this](TObject*) { Enter(); };
  Field->OnExit = [this](TObject*) { Exit(); };
}

TPlaceholder::TPlaceholder(TEdit* Field, std::string Text) : text_(std::move(Text)) {
  Attach(Field, false, false);
}

TPlaceholder::TPlaceholder(TComboBox* Field, std::string Text) : text_(std::move(Text)) {
  Attach(Field, true, false);
}

TPlaceholder::TPlaceholder(TMemo* Field, std::string Text) : text_(std::move(Text)) {
  Attach(Field, true, true);
  // Undoes the hint that Attach has just set.
  Field->SetHint("");
  set_(text_);
  armed_ = true;
}

TPlaceholder::~TPlaceholder() {
  field_->OnEnter = nullptr;
  field_->OnExit = nullptr;
}

bool TPlaceholder::Showing() const { return !text_.empty() && get_() == text_; }

void TPlaceholder::ShowIfEmpty() {
  // A memo is armed with empty text, so only its colour changes until the next entry.
  if (get_().empty()) Arm(memo_ ? std::string() : text_);
}

void TPlaceholder::Arm(const std::string& Shown) {
  set_(Shown);
  font_->SetColor(clGrayText);
  armed_ = true;
}

void TPlaceholder::Enter() {
  if (!armed_) return;
  // An edit given other text while armed keeps it and only regains the normal colour.
  if (clearsAlways_ || get_() == text_) set_("");
  font_->SetColor(clWindowText);
  armed_ = false;
}

void TPlaceholder::Exit() { ShowIfEmpty(); }

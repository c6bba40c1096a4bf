/*
 * Asks for one text in a form built anew for each call, unless an installed hook answers in its
 * place. The edit control starts with Value, which the form's path writes back only after closing
 * with mrOk.
 */
#include "platform/gui/dialogs/inputquery.h"

#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/window/form.h"

namespace {

// A function-local static, so it exists even when another static initializer sets the hook.
TInputQueryHook& InputQueryHook() {
  static TInputQueryHook hook;
  return hook;
}

}  // namespace

void SetInputQueryHook(TInputQueryHook Hook_) { InputQueryHook() = std::move(Hook_); }

bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) {
  if (InputQueryHook()) return InputQueryHook()(Caption, Prompt, Value);
  TOwnedPtr<TForm> form(new TForm(nullptr));
  form->SetCaption(Caption);
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  // The controls end at 272, leaving 8 pixels on the right as on the left: 8 + 264 for the edit,
  // 197 + 75 for Cancel.
  form->SetClientWidth(280);
  form->SetClientHeight(96);
  TLabel* prompt = PlaceControl<TLabel>(form.get(), form.get(), 8, 8, 264, 13);
  prompt->SetCaption(Prompt);
  TEdit* edit = PlaceControl<TEdit>(form.get(), form.get(), 8, 26, 264, 21);
  edit->SetText(Value);
  TButton* ok = PlaceControl<TButton>(form.get(), form.get(), 116, 62, 75, 25);
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  TButton* cancel = PlaceControl<TButton>(form.get(), form.get(), 197, 62, 75, 25);
  cancel->SetCaption("Cancel");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  form->SetActiveControl(edit);
  if (form->ShowModal() != mrOk) return false;
  Value = edit->Text();
  return true;
}

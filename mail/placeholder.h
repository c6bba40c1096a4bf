#pragma once
// Grey text that stands in an empty field and tells what belongs there. It
// is the field's real text (so the field checks can see it), taken away when
// the user enters the field.

#include <functional>
#include <string>

class TComboBox;
class TEdit;
class TFont;
class TMemo;
class TWinControl;

class TPlaceholder {
public:
  // An edit loses its text on entry only while that is the placeholder; a
  // combo box and a memo lose whatever they show. A memo has no placeholder
  // of its own: it starts with Text and keeps nothing when left empty.
  TPlaceholder(TEdit* Field, std::string Text);
  TPlaceholder(TComboBox* Field, std::string Text);
  TPlaceholder(TMemo* Field, std::string Text);
  // The field may outlive its placeholder: it is told no longer to call.
  ~TPlaceholder();
  TPlaceholder(const TPlaceholder&) = delete;
  TPlaceholder& operator=(const TPlaceholder&) = delete;

  const std::string& Text() const { return text_; }
  // The field holds the placeholder text.
  bool Showing() const;
  // Shows it when the field is empty.
  void ShowIfEmpty();
  // The user entered the field: an armed placeholder makes way. The field's
  // OnEnter calls it; a window's first focus tells no OnEnter here.
  void Enter();

private:
  template <class TField>
  void Attach(TField* Field, bool ClearsAlways, bool Memo);
  void Exit();
  void Arm(const std::string& Shown);

  TWinControl* field_ = nullptr;
  TFont* font_ = nullptr;
  std::function<std::string()> get_;
  std::function<void(const std::string&)> set_;
  std::string text_;
  bool clearsAlways_ = false, memo_ = false, armed_ = false;
};

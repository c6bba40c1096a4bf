#pragma once
// Whether a form shows its captions whole: every shown control with a
// caption at least as wide as the caption needs, inside its parent's client
// area, and clear of its siblings. For forms translated into longer texts.

#include <string>
#include <typeinfo>
#include <vector>

#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/pagecontrol.h"
#include "platform/gui/controls/speedbutton.h"
#include "platform/gui/controls/stdctrls.h"

namespace controltest {

// The caption a control shows, for the messages.
inline std::string CaptionOf(const TControl& Control) {
  if (auto* c = dynamic_cast<const TLabel*>(&Control)) return c->Caption();
  if (auto* c = dynamic_cast<const TButton*>(&Control)) return c->Caption();
  if (auto* c = dynamic_cast<const TCheckBox*>(&Control)) return c->Caption();
  if (auto* c = dynamic_cast<const TRadioButton*>(&Control)) return c->Caption();
  if (auto* c = dynamic_cast<const TGroupBox*>(&Control)) return c->Caption();
  if (auto* c = dynamic_cast<const TSpeedButton*>(&Control)) return c->Caption();
  if (auto* c = dynamic_cast<const TStaticText*>(&Control)) return c->Caption();
  return typeid(Control).name();
}

// A control counts as shown while its Visible is on; every page of a page
// control is looked at, shown or not.
inline bool Shown(const TControl& Control) { return Control.Visible() || dynamic_cast<const TTabSheet*>(&Control); }

inline bool Overlap(const TControl& A, const TControl& B) {
  return A.Left() < B.Left() + B.Width() && B.Left() < A.Left() + A.Width() && A.Top() < B.Top() + B.Height() &&
         B.Top() < A.Top() + A.Height();
}

// One line per fault; none when every caption shows whole.
inline std::vector<std::string> CaptionFaults(TWinControl& Parent) {
  std::vector<std::string> faults;
  const int width = Parent.ClientWidth(), height = Parent.ClientHeight();
  for (int i = 0; i < Parent.ControlCount(); ++i) {
    TControl& c = *Parent.Controls(i);
    if (!Shown(c)) continue;
    if (auto* child = dynamic_cast<TWinControl*>(&c)) {
      const std::vector<std::string> inner = CaptionFaults(*child);
      faults.insert(faults.end(), inner.begin(), inner.end());
    }
    const int needed = c.CaptionWidth();
    if (needed == 0) continue;
    const std::string name = "\"" + CaptionOf(c) + "\"";
    if (c.Width() < needed)
      faults.push_back(name + " is " + std::to_string(c.Width()) + " wide and needs " + std::to_string(needed));
    if (c.Left() < 0 || c.Top() < 0 || c.Left() + c.Width() > width || c.Top() + c.Height() > height)
      faults.push_back(name + " reaches out of its parent");
    for (int j = 0; j < Parent.ControlCount(); ++j) {
      const TControl& other = *Parent.Controls(j);
      if (&other != &c && Shown(other) && Overlap(c, other))
        faults.push_back(name + " lies under or over \"" + CaptionOf(other) + "\"");
    }
  }
  return faults;
}

}  // namespace controltest

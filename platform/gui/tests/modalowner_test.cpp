// Forms shown while a modal form runs belong to its window, so that the
// window manager keeps them in front of it and the modal loop lets them
// have input (clicks go the platform plugin's way, where Qt shuts out
// windows a modal one blocks).

#include <gtest/gtest.h>

#include <QTimer>
#include <QWindow>

#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/window/form.h"

using controltest::PumpUntil;
using formtest::Click;

namespace {

struct TClickable {
  explicit TClickable(TComponent* Owner) : form(new TForm(Owner)) {
    button->SetParent(form);
    button->SetBounds(10, 10, 80, 25);
    button->OnClick = [this](TObject*) { ++clicks; };
  }
  // Shows the form and clicks its button as a user would.
  bool ShownAndClicked() {
    form->Show();
    PumpUntil([this] { return form->Window()->windowHandle()->isExposed(); });
    const int before = clicks;
    Click(*button->Widget(), QPoint(20, 10));
    return clicks == before + 1;
  }
  QWindow* TransientParent() const { return form->Window()->windowHandle()->transientParent(); }

  TForm* form;
  TButton* button = new TButton(form);
  int clicks = 0;
};

QWindow* WindowOf(TForm& Form) { return Form.Window()->windowHandle(); }

TEST(ModalOwner, FormsShownFromAModalFormBelongToItAndTakeInput) {
  TForm main(nullptr);
  main.Show();
  TClickable dialog(&main);
  bool checked = false;
  QTimer::singleShot(0, [&] {
    PumpUntil([&] { return dialog.form->Visible(); });
    EXPECT_EQ(dialog.TransientParent(), WindowOf(main)) << "a modal form belongs to its owner's";

    // Not modal, owned by the modal form: it belongs to it and is not shut out.
    TClickable tool(dialog.form);
    EXPECT_TRUE(tool.ShownAndClicked());
    EXPECT_EQ(tool.TransientParent(), WindowOf(*dialog.form));

    // Owned by a form the modal one shuts out: it belongs to the modal form.
    TClickable stray(&main);
    EXPECT_TRUE(stray.ShownAndClicked());
    EXPECT_EQ(stray.TransientParent(), WindowOf(*dialog.form));

    // Modal from the tool window: it belongs to the tool, and the tool is
    // shut out while it runs.
    TClickable inner(tool.form);
    QTimer::singleShot(0, [&] {
      PumpUntil([&] { return inner.form->Visible(); });
      EXPECT_EQ(inner.TransientParent(), WindowOf(*tool.form));
      EXPECT_TRUE(inner.ShownAndClicked());
      const int before = tool.clicks;
      Click(*tool.button->Widget(), QPoint(20, 10));
      EXPECT_EQ(tool.clicks, before) << "a modal form shuts out the window it belongs to";
      inner.form->SetModalResult(mrOk);
    });
    EXPECT_EQ(inner.form->ShowModal(), mrOk);
    EXPECT_TRUE(tool.ShownAndClicked()) << "and lets it have input again once done";
    checked = true;
    dialog.form->SetModalResult(mrOk);
  });
  EXPECT_EQ(dialog.form->ShowModal(), mrOk);
  EXPECT_TRUE(checked);

  // With no modal form running, a form keeps a window of its own.
  TClickable later(&main);
  EXPECT_TRUE(later.ShownAndClicked());
  EXPECT_EQ(later.TransientParent(), nullptr);
}

}  // namespace

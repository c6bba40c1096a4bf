/*
 * Runs real forms through keys, clicks, modal loops, closing and layout, and compares the recorded
 * events and bounds. MenuForm and Dialog build a form with its controls; PressKey and Click then
 * feed it input as Qt would. Focus, activation and window sizes arrive through the message loop,
 * so PumpUntil has to come between an action and a check that depends on them.
 */
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/core/sysutils.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/statusbar.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/controls/toolbar.h"
#include "platform/gui/tests/formtestutil.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/customcontrol.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/screen.h"

using controltest::PumpUntil;
using formtest::Click;
using formtest::PressKey;
using formtest::ShowAndActivate;

namespace {

// A focusable control that records the keys reaching it.
class TKeySink : public TCustomControl {
public:
  explicit TKeySink(TComponent* AOwner) : TCustomControl(AOwner) {
    // Key is the virtual key code, so the O key gives "down 79" whether or not a letter follows;
    // the letter arrives separately through OnKeyPress.
    OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) { keys.push_back(Format("down %d", Key)); };
    OnKeyPress = [this](TObject*, char& Key) { keys.push_back(Format("press %c", Key)); };
  }
  std::vector<std::string> keys;
};

// Owner and Parent differ: the form owns the item, while Parent only decides in which menu it
// appears.
TMenuItem* AddItem(TMenuItem* Parent, TComponent* Owner, const std::string& Caption, TShortCut Key = 0) {
  auto* item = new TMenuItem(Owner);
  item->SetCaption(Caption);
  item->SetShortCut(Key);
  Parent->Add(item);
  return item;
}

// A form with a File menu (Open Ctrl+O, Delete Del disabled) and a focused key sink.
struct MenuForm {
  MenuForm() {
    form.SetMenu(menu);
    file = AddItem(menu->Items(), &form, "&File");
    open = AddItem(file, &form, "&Open...", ShortCut('O', ssCtrl));
    del = AddItem(file, &form, "&Delete", ShortCut(VK_DELETE, {}));
    // The shortcut stays assigned, which lets the tests tell a disabled item's key from a key no
    // item has.
    del->SetEnabled(false);
    for (TMenuItem* item : {file, open, del})
      item->OnClick = [this](TObject* Sender) { clicks.push_back(static_cast<TMenuItem*>(Sender)->Caption()); };
    sink->SetParent(&form);
    sink->SetBounds(0, 0, 100, 100);
    ShowAndActivate(form);
    sink->SetFocus();
    // PressKey goes to the widget that has the focus and falls back to the window, so without this
    // wait a key could miss the sink.
    PumpUntil([this] { return sink->Focused(); });
  }
  // Must stay the first member, because the initialisers after it pass &form as owner.
  TForm form{nullptr};
  TMainMenu* menu = new TMainMenu(&form);
  TKeySink* sink = new TKeySink(&form);
  TMenuItem *file, *open, *del;
  std::vector<std::string> clicks;
};

TEST(Form, MenuShortcutsClickTheirItemAndKeepTheKeyFromTheFocusedControl) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    std::vector<std::string> clicks, keys;
  } cases[] = {
      // The menu opens first (its click may update the item), then the item.
      {Qt::Key_O, Qt::ControlModifier, "\x0f", {"&File", "&Open..."}, {}},
      // A disabled item keeps its key but does not run.
      {Qt::Key_Delete, Qt::NoModifier, "", {"&File"}, {}},
      {Qt::Key_O, Qt::NoModifier, "o", {}, {"down 79", "press o"}},
  };
  for (const Case& c : cases) {
    // A new form for each case keeps the clicks and keys of one press apart from the next.
    MenuForm f;
    PressKey(*f.form.Window(), c.key, c.mods, c.text);
    EXPECT_EQ(f.clicks, c.clicks) << c.key;
    EXPECT_EQ(f.sink->keys, c.keys) << c.key;
  }
}

TEST(Form, MenuOpeningMayEnableTheItemItsShortcutClicks) {
  MenuForm f;
  // Replaces the recording handler, so "&File" is missing from clicks below. Delete still runs,
  // which shows that its enabled state is read after the menu's own click.
  f.file->OnClick = [&](TObject*) { f.del->SetEnabled(true); };
  PressKey(*f.form.Window(), Qt::Key_Delete);
  EXPECT_EQ(f.clicks, std::vector<std::string>{"&Delete"});
}

TEST(Form, KeyPreviewShowsKeysToTheFormFirst) {
  MenuForm f;
  std::vector<std::string> seen;
  // Key is a reference: setting it to 0 uses the key up and the focused control never sees it.
  // Left (37) stops here, while Right (39) goes on to the sink.
  f.form.OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState Shift) {
    seen.push_back(Format("form %d%s", Key, Shift.Contains(ssShift) ? " shift" : ""));
    if (Key == VK_LEFT) Key = 0;  // used up
  };
  PressKey(*f.form.Window(), Qt::Key_Left);
  EXPECT_TRUE(seen.empty()) << "without KeyPreview the focused control has the key alone";
  EXPECT_EQ(f.sink->keys, std::vector<std::string>{"down 37"});

  f.form.SetKeyPreview(true);
  f.sink->keys.clear();
  PressKey(*f.form.Window(), Qt::Key_Left);
  PressKey(*f.form.Window(), Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(seen, (std::vector<std::string>{"form 37", "form 39 shift"}));
  EXPECT_EQ(f.sink->keys, std::vector<std::string>{"down 39"});
}

// A dialog with OK (default, mrOk) and Cancel (cancel, mrCancel) and an edit that has the focus.
struct Dialog {
  Dialog() {
    form.SetBorderStyle(bsDialog);
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    edit->SetParent(&form);
    ok->SetParent(&form);
    ok->SetCaption("OK");
    ok->SetBounds(10, 60, 75, 25);
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    cancel->SetParent(&form);
    cancel->SetCaption("Cancel");
    cancel->SetBounds(100, 60, 75, 25);
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    // Set before the form is shown, so the edit has the focus when the modal loop starts and Enter
    // or Escape is not pressed on a button.
    form.SetActiveControl(edit);
  }
  // Runs Action once the modal loop runs, then returns what ShowModal returned.
  TModalResult RunWith(std::function<void()> Action) {
    // ShowModal does not return until the dialog ends, so Action has to be queued first; the zero
    // timer then fires inside the modal loop.
    QTimer::singleShot(0, [this, Action] {
      // The timer may fire before the window is active, when a key would not yet go to the edit.
      PumpUntil([this] { return form.Active() && edit->Focused(); });
      Action();
    });
    return form.ShowModal();
  }
  TForm form{nullptr};
  TEdit* edit = new TEdit(&form);
  TButton* ok = new TButton(&form);
  TButton* cancel = new TButton(&form);
};

// Each block needs its own Dialog, since a run ends with the form hidden and a result set. Enter
// in the edit reaches the default button and Escape the cancel button, though neither has the
// focus.
TEST(Form, ModalFormEndsWithTheModalResultOfTheButtonPressed) {
  {
    Dialog d;
    EXPECT_EQ(d.RunWith([&] { Click(*d.cancel->Widget(), QPoint(10, 10)); }), mrCancel);
    EXPECT_FALSE(d.form.Visible());
  }
  {
    Dialog d;
    EXPECT_EQ(d.RunWith([&] { PressKey(*d.form.Window(), Qt::Key_Return, Qt::NoModifier, "\r"); }), mrOk);
  }
  {
    Dialog d;
    EXPECT_EQ(d.RunWith([&] { PressKey(*d.form.Window(), Qt::Key_Escape, Qt::NoModifier, "\x1b"); }), mrCancel);
  }
  {
    // Enter on a focused button presses that button, not the default one.
    Dialog d;
    d.form.SetActiveControl(d.cancel);
    // RunWith waits for the focus on the edit, which never comes here, so the timer is set up by
    // hand.
    QTimer::singleShot(0, [&] {
      PumpUntil([&] { return d.cancel->Focused(); });
      PressKey(*d.form.Window(), Qt::Key_Return, Qt::NoModifier, "\r");
    });
    EXPECT_EQ(d.form.ShowModal(), mrCancel);
  }
}

TEST(Form, ModalFormStaysWhileItsCloseQueryRefuses) {
  Dialog d;
  int asked = 0;
  // Refuses the first request (1 > 1 is false) and allows the second (2 > 1).
  d.form.OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = ++asked > 1; };
  std::vector<TCloseAction> actions;
  d.form.OnClose = [&](TObject*, TCloseAction& Action) { actions.push_back(Action); };
  bool stillShownAfterFirst = false;
  const TModalResult result = d.RunWith([&] {
    d.form.Window()->close();  // the window's close button
    // Queued again so that the loop gets back from the refused close before the state is read and
    // OK is clicked.
    QTimer::singleShot(0, [&] {
      stillShownAfterFirst = d.form.Visible() && d.form.ModalResult() == mrNone;
      Click(*d.ok->Widget(), QPoint(5, 5));
    });
  });
  EXPECT_TRUE(stillShownAfterFirst);
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(asked, 2);
  // OnClose ran only for the allowed request, and a modal form's action starts as caHide.
  EXPECT_EQ(actions, std::vector<TCloseAction>{caHide});
  // A form that is already visible cannot be shown modally.
  EXPECT_THROW(
      {
        d.form.Show();
        d.form.ShowModal();
      },
      EInvalidOperation);
}

TEST(Form, AlignedBarsAndClientControlShareTheAreaBelowTheMenu) {
  TForm form(nullptr);
  auto* menu = new TMainMenu(&form);
  form.SetMenu(menu);
  // The client widget starts at the top of the window until the menu gets its first entry, which
  // is added below after the bars are in place.
  EXPECT_EQ(form.Widget()->y(), 0) << "a menu without entries shows no bar";
  auto* bar = new TToolBar(&form);
  bar->SetHeight(42);
  bar->SetParent(&form);
  auto* status = new TStatusBar(&form);
  status->SetParent(&form);
  auto* panel = new TPanel(&form);
  panel->SetAlign(alClient);
  panel->SetParent(&form);
  AddItem(menu->Items(), &form, "&File");
  form.SetClientWidth(400);
  form.SetClientHeight(300);
  ShowAndActivate(form);

  const int menuHeight = form.Widget()->y();
  EXPECT_GT(menuHeight, 10);
  EXPECT_EQ(form.ClientWidth(), 400);
  EXPECT_EQ(form.ClientHeight(), 300);
  EXPECT_EQ(bar->BoundsRect(), Bounds(0, 0, 400, 42));
  // The status bar keeps its own height of 19: 300 - 19 = 281 is its top, and 300 - 42 - 19 = 239
  // is left for the panel.
  EXPECT_EQ(status->BoundsRect(), Bounds(0, 281, 400, 19));
  EXPECT_EQ(panel->BoundsRect(), Bounds(0, 42, 400, 239));
  // On screen the client area starts below the menu bar.
  EXPECT_EQ(panel->Widget()->mapTo(form.Window(), QPoint(0, 0)), QPoint(0, menuHeight + 42));
  // Client coordinates leave the menu out, so only the tool bar's 42 remains between the two
  // origins.
  EXPECT_EQ(panel->ClientToScreen(TPoint{0, 0}).Y - form.ClientOrigin().Y, 42);

  // The user resizes the window: everything follows.
  form.Window()->resize(500, 400);
  // The resize above sets the whole window, menu included, so the client height becomes 400 less
  // the menu's height.
  PumpUntil([&] { return form.ClientWidth() == 500; });
  EXPECT_EQ(form.ClientHeight(), 400 - menuHeight);
  EXPECT_EQ(status->BoundsRect(), Bounds(0, 400 - menuHeight - 19, 500, 19));
  EXPECT_EQ(panel->BoundsRect(), Bounds(0, 42, 500, 400 - menuHeight - 42 - 19));
}

TEST(Form, CloseHidesFreesOrEndsTheApplication) {
  TApplication app;
  {
    // caFree: the form is freed once the message being handled is done.
    auto* form = new TForm(nullptr);
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    form->Show();
    form->Close();
    // Close only schedules the freeing, so the form is still alive here; once destroyed is true
    // the pointer must not be used.
    EXPECT_FALSE(destroyed);
    PumpUntil([&] { return destroyed; });
    EXPECT_TRUE(destroyed);
  }
  {
    TForm form(nullptr);
    form.OnClose = [](TObject*, TCloseAction& Action) { Action = caNone; };
    form.Show();
    form.Close();
    EXPECT_TRUE(form.Visible());
    // Without a handler the default action applies, and that hides the form.
    form.OnClose = nullptr;
    form.Close();
    EXPECT_FALSE(form.Visible());
    // Closing a form that is not the main form leaves the application running.
    EXPECT_FALSE(app.Terminated());
  }
  TForm* main = nullptr;
  // The first form created this way becomes the main form, and closing it ends the application.
  app.CreateForm(main);
  EXPECT_EQ(app.MainForm(), main);
  main->Show();
  main->Close();
  EXPECT_TRUE(app.Terminated());
  main->Free();
  // Freeing the form also clears the application's pointer to it.
  EXPECT_EQ(app.MainForm(), nullptr);
}

TEST(Form, OnCreateRunsOnceBeforeTheFirstShowAndOnShowEachTime) {
  TForm form(nullptr);
  std::vector<std::string> events;
  form.OnCreate = [&](TObject*) { events.push_back("create"); };
  // Visible is still false while OnShow runs, hence "show 0" both times.
  form.OnShow = [&](TObject*) { events.push_back(Format("show %d", form.Visible())); };
  form.OnHide = [&](TObject*) { events.push_back("hide"); };
  form.Show();
  form.Hide();
  form.Show();
  EXPECT_EQ(events, (std::vector<std::string>{"create", "show 0", "hide", "show 0"}));
}

TEST(Form, PositionConstraintsAndAutoSizePlaceTheWindow) {
  TForm form(nullptr);
  form.SetConstraints(TSizeConstraints{430, 100, 0, 0});
  form.SetBounds(10, 20, 200, 50);
  // 200x50 is raised to the minimum of 430x100; the position is kept.
  EXPECT_EQ(form.BoundsRect(), Bounds(10, 20, 430, 100));

  form.SetPosition(poScreenCenter);
  ShowAndActivate(form);
  EXPECT_EQ(form.Left(), (Screen->Width() - 430) / 2);
  EXPECT_EQ(form.Top(), (Screen->Height() - 100) / 2);
  EXPECT_EQ(form.Window()->pos(), QPoint(form.Left(), form.Top()));

  // AutoSize: the client area takes the extent of the controls set while it is on.
  auto* bar = new TPanel(&form);
  bar->SetParent(&form);
  auto* view = new TPanel(&form);
  view->SetParent(&form);
  form.SetAutoSize(true);
  bar->SetBounds(0, 0, 600, 42);
  view->SetBounds(0, 42, 500, 400);
  form.SetAutoSize(false);
  // The extent is the furthest edge on each axis: 600 from the bar's width, and 42 + 400 = 442
  // from the bottom of the view.
  EXPECT_EQ(form.ClientWidth(), 600);
  EXPECT_EQ(form.ClientHeight(), 442);
  view->SetBounds(0, 42, 700, 400);
  EXPECT_EQ(form.ClientWidth(), 600) << "AutoSize is off";
}

TEST(Form, WindowStateMaximisesMinimisesAndRestores) {
  TForm form(nullptr);
  form.SetBounds(30, 40, 300, 200);
  form.SetWindowState(wsMaximized);
  EXPECT_EQ(form.WindowState(), wsMaximized) << "kept until shown";
  ShowAndActivate(form);
  // The window system applies the new size later, so the wait is for any width other than the 300
  // set above.
  PumpUntil([&] { return form.Width() != 300; });
  const TRect area = Screen->WorkAreaRect();
  EXPECT_EQ(form.WindowState(), wsMaximized);
  EXPECT_EQ(form.Width(), area.Width());
  EXPECT_EQ(form.Height(), area.Height());

  form.SetWindowState(wsMinimized);
  EXPECT_EQ(form.WindowState(), wsMinimized);
  form.SetWindowState(wsNormal);
  PumpUntil([&] { return form.Width() == 300; });
  EXPECT_EQ(form.WindowState(), wsNormal);
  // The bounds from before maximising come back, position included.
  EXPECT_EQ(form.BoundsRect(), Bounds(30, 40, 300, 200));
}

}  // namespace

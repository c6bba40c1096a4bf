// A raw popup menu shown as a Qt menu. Each (sub)menu is filled from the
// store when it is about to show, after its owner had WM_INITMENUPOPUP, so
// the owner can still change it; owner-drawn items are widgets that measure
// and draw through the owner.

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

#include "platform/gui/controls/rawmenus.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/messageloop.h"
#include "platform/gui/window/qtstring.h"

namespace {

// The answer starts at 0 and stays 0 when there is no owner or the call does not get as far as a
// result. Callers can then carry on: a zero WM_MENUCHAR answer selects no action and the key goes
// on to Qt.
LRESULT Send(const TTrackedMenu& Tracked, UINT Msg, WPARAM WParam, LPARAM LParam) {
  LRESULT result = 0;
  if (Tracked.Owner()) GuardedCall([&] { result = SendMessage(Tracked.Owner(), Msg, WParam, LParam); });
  return result;
}

// The character an item's '&' marks, upper-cased; null when none.
QChar Mnemonic(const QString& Text) {
  // A doubled '&' is a literal one, so both characters are skipped: "A&&B&c" passes over the pair
  // at 1 and 2 and yields 'C'. The bound i + 1 keeps a lone '&' at the end from reading past the
  // text.
  for (qsizetype i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != '&') continue;
    if (Text[i + 1] != '&') return Text[i + 1].toUpper();
    ++i;
  }
  return QChar();
}

// One level of the menu. Submenus are further instances, each a child widget of the level that
// opens it; they share the tracked menu and a pointer to the root, which is where the result is
// kept.
class TTrackedQMenu : public QMenu {
public:
  TTrackedQMenu(const TTrackedMenu& Tracked, HMENU Menu, int Position, TTrackedQMenu* Root, QWidget* Parent)
      : QMenu(Parent), tracked_(Tracked), menu_(Menu), position_(Position), root_(Root ? Root : this) {
    // The root comes here already filled by RunQtPopupMenu; the flag saves its owner a second
    // WM_INITMENUPOPUP. Submenus arrive unfilled and are built now.
    connect(this, &QMenu::aboutToShow, this, [this] {
      if (!filled_) Fill();
      filled_ = false;  // a menu shown again asks its owner again
    });
    connect(this, &QMenu::hovered, this, [this](QAction* Action) {
      tracked_.Highlight(menu_, Action->data().toInt());
    });
  }

  // The root fills itself before it is placed, so its size is known.
  void Fill() {
    // The owner is asked before the store is read, since its handler may add, remove or change
    // items. The low word carries this menu's position in its parent.
    Send(tracked_, WM_INITMENUPOPUP, menu_, static_cast<LPARAM>(MakeWParam(LoWord(position_), 0)));
    clear();
    // clear() takes out a submenu's entry but not the submenu itself, which is a child of this
    // menu. Without the delete, old submenus would pile up with each refill.
    for (QMenu* sub : subMenus_) delete sub;
    subMenus_.clear();
    const TRawMenu* raw = FindRawMenu(menu_);
    // The index counts separators too, so it is the position the raw menu functions use. A handle
    // that is no longer live leaves the menu empty.
    for (size_t i = 0; raw && i < raw->Items.size(); ++i) AddItem(raw->Items[i], static_cast<int>(i));
    filled_ = true;
  }

  UINT Chosen() const { return chosen_; }

  // A command was chosen in this menu: every menu of the chain closes.
  void Choose(UINT Command) {
    // The command goes to the root because RunQtPopupMenu asks that level alone. The loop below
    // then climbs the parent widgets, which for a submenu lead up to the root.
    root_->chosen_ = Command;
    for (QWidget* w = this; w; w = w->parentWidget())
      if (auto* menu = qobject_cast<QMenu*>(w)) menu->hide();
  }

  bool Highlighted(const QAction* Action) const { return activeAction() == Action; }
  const TTrackedMenu& Tracked() const { return tracked_; }
  HMENU Handle() const { return menu_; }

protected:
  // A character no mnemonic takes goes to the owner, whose answer may run
  // or highlight an item by position.
  void keyPressEvent(QKeyEvent* Event) override {
    const QString text = Event->text();
    if (text.size() == 1 && text[0].isPrint() && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        !TakenByMnemonic(text[0])) {
      // The answer packs an action in its high word and a position in its low word: 0x00020003
      // gives HiWord 2, MNC_EXECUTE, and LoWord 3, so Execute(3) runs. An action without a case
      // here leaves the key to QMenu.
      const LRESULT answer = Send(tracked_, WM_MENUCHAR, MakeWParam(text[0].unicode(), MF_POPUP), static_cast<LPARAM>(menu_));
      const int position = LoWord(static_cast<uintptr_t>(answer));
      switch (HiWord(static_cast<uintptr_t>(answer))) {
        case MNC_EXECUTE: Execute(position); return;
        case MNC_SELECT:
          if (QAction* action = ActionAt(position)) setActiveAction(action);
          return;
        case MNC_CLOSE: hide(); return;
        default: break;
      }
    }
    QMenu::keyPressEvent(Event);
  }

private:
  void AddItem(const TRawMenuItem& Item, int Position);
  QAction* ActionAt(int Position) const {
    for (QAction* action : actions())
      if (action->data().toInt() == Position) return action;
    return nullptr;
  }

  // Disabled items do not claim their letter. AddItem gives owner-drawn actions no text, so their
  // keys reach the owner through WM_MENUCHAR.
  bool TakenByMnemonic(QChar Char) const {
    for (QAction* action : actions())
      if (action->isEnabled() && Mnemonic(action->text()) == Char.toUpper()) return true;
    return false;
  }

  void Execute(int Position) {
    QAction* action = ActionAt(Position);
    if (!action || !action->isEnabled()) return;
    setActiveAction(action);
    // An entry with a submenu opens it at the entry's top right corner instead of choosing a
    // command; popup raises aboutToShow, which fills it. Other items go through trigger and so end
    // in Choose.
    if (QMenu* sub = action->menu()) {
      sub->popup(mapToGlobal(actionGeometry(action).topRight()));
      return;
    }
    action->trigger();
  }

  // Held by reference: the tracked menu must outlive this widget and its submenus.
  const TTrackedMenu& tracked_;
  HMENU menu_;
  int position_;
  TTrackedQMenu* root_;
  UINT chosen_ = 0;
  bool filled_ = false;
  std::vector<QMenu*> subMenus_;
};

// An owner-drawn item: its size and pixels come from the owner.
class TOwnerDrawItem : public QWidget {
public:
  // Fill builds these widgets anew, so the owner is asked for the size again at each refill.
  TOwnerDrawItem(TTrackedQMenu& Menu, QWidgetAction& Action, const TRawMenuItem& Item)
      : menu_(Menu), action_(Action), item_(Item) {
    setMouseTracking(true);
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, Item.Id, 0, 0, Item.Data};
    Send(menu_.Tracked(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    // The upper limit is applied while the value is still unsigned, so a huge answer cannot turn
    // negative in the cast. A width of 5000 becomes 4096, and 0, as when no owner answers, becomes
    // 1.
    size_ = QSize(std::max<int>(1, static_cast<int>(std::min<UINT>(measure.itemWidth, 4096))),
                  std::max<int>(1, static_cast<int>(std::min<UINT>(measure.itemHeight, 1024))));
  }

  QSize sizeHint() const override { return size_; }
  QSize minimumSizeHint() const override { return size_; }

protected:
  // The owner draws through a device context, so it gets one over an image, which is then copied
  // to the widget. Filling the image first gives pixels the owner leaves alone the menu colour.
  void paintEvent(QPaintEvent*) override {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(QtColor(clMenu));
    TImageDC dc(&image);
    UINT state = menu_.Highlighted(&action_) ? UINT{ODS_SELECTED} : 0;
    if (item_.Flags & (MF_GRAYED | MF_DISABLED)) state |= ODS_GRAYED | ODS_DISABLED;
    if (item_.Flags & MF_CHECKED) state |= ODS_CHECKED;
    DRAWITEMSTRUCT draw{ODT_MENU, 0, item_.Id, ODA_DRAWENTIRE, state, menu_.Handle(), dc.Handle(),
                        TRect{0, 0, width(), height()}, item_.Data};
    Send(menu_.Tracked(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    QPainter(this).drawImage(0, 0, image);
  }
  void enterEvent(QEnterEvent*) override {
    // The widget lies over the menu's own item area, so it makes its action the active one itself;
    // paintEvent reads that for ODS_SELECTED.
    if (!menu_.Highlighted(&action_)) menu_.setActiveAction(&action_);
    update();
  }
  void leaveEvent(QEvent*) override { update(); }
  void mouseReleaseEvent(QMouseEvent* Event) override {
    if (Event->button() == Qt::LeftButton && action_.isEnabled()) action_.trigger();
  }

private:
  TTrackedQMenu& menu_;
  QWidgetAction& action_;
  // A copy, so painting still works after the store's item vector has changed.
  TRawMenuItem item_;
  QSize size_;
};

// The order of the tests matters: a separator wins over all else, and an item with a submenu
// becomes a text entry even when it is also marked MF_OWNERDRAW.
void TTrackedQMenu::AddItem(const TRawMenuItem& Item, int Position) {
  QAction* action = nullptr;
  const QString text = ToQString(Item.Text);
  if (Item.Flags & MF_SEPARATOR) {
    action = addSeparator();
  } else if (Item.SubMenu) {
    auto* sub = new TTrackedQMenu(tracked_, Item.SubMenu, Position, root_, this);
    sub->setTitle(text);
    subMenus_.push_back(sub);
    action = addMenu(sub);
  } else if (Item.Flags & MF_OWNERDRAW) {
    auto* widgetAction = new QWidgetAction(this);
    widgetAction->setDefaultWidget(new TOwnerDrawItem(*this, *widgetAction, Item));
    addAction(widgetAction);
    action = widgetAction;
  } else {
    action = addAction(text);
    // Only a checked item is made checkable, so that unchecked ones show no empty box.
    action->setCheckable((Item.Flags & MF_CHECKED) != 0);
    action->setChecked((Item.Flags & MF_CHECKED) != 0);
    if (Item.Flags & MF_DEFAULT) {
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
    }
  }
  action->setEnabled(!(Item.Flags & (MF_GRAYED | MF_DISABLED)));
  // ActionAt and the hover handler find the raw item through this number, so each kind of action
  // needs it.
  action->setData(Position);
  if (!Item.SubMenu && !(Item.Flags & MF_SEPARATOR)) {
    // The id is copied for the lambda because Item refers into the store, which may change before
    // the click.
    const UINT id = Item.Id;
    connect(action, &QAction::triggered, this, [this, id] { Choose(id); });
  }
}

// Where the menu's top-left goes for the alignment flags.
QPoint Placed(const TTrackedMenu& Tracked, QSize Size) {
  // With X at 300 and a width of 120, right alignment puts the left edge at 180 and centring at
  // 240. Without a flag the point is the top left corner.
  int x = Tracked.X(), y = Tracked.Y();
  if (Tracked.Flags() & TPM_RIGHTALIGN) x -= Size.width();
  else if (Tracked.Flags() & TPM_CENTERALIGN) x -= Size.width() / 2;
  if (Tracked.Flags() & TPM_BOTTOMALIGN) y -= Size.height();
  else if (Tracked.Flags() & TPM_VCENTERALIGN) y -= Size.height() / 2;
  return QPoint(x, y);
}

}  // namespace

// exec blocks until the menu closes, so the menu can live on the stack and Chosen is final when
// read. Dismissing it without a choice leaves 0.
UINT RunQtPopupMenu(const TTrackedMenu& Tracked) {
  TTrackedQMenu menu(Tracked, Tracked.Menu(), 0, nullptr, nullptr);
  menu.Fill();
  menu.exec(Placed(Tracked, menu.sizeHint()));
  return menu.Chosen();
}

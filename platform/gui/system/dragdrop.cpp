/*
 * Carries drags both ways between Qt and OLE-style interfaces. An event filter on each registered
 * window's widget turns Qt's drag events into calls on the drop target, while a blocking call
 * wraps a data object as MIME data and runs Qt's own drag. The two sides meet in one process-wide
 * record of the running drag, filled before the drag starts and cleared after it, from which the
 * filter takes the original data object and the starting button. A map from window to filter
 * serves registration, lookup and revocation, and the filters keep it current themselves.
 */
#include "platform/gui/system/dragdrop.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "platform/core/fileuri.h"
#include "platform/core/memorydataobject.h"
#include "platform/gui/clipboard/clipboard.h"
#include "platform/gui/system/dropfiles.h"
#include "platform/gui/system/transferformats.h"
#include "platform/gui/system/windowwidget.h"
#include "platform/gui/window/controlwidget.h"
#include "platform/gui/window/qtinput.h"

namespace {

// Leaves out DROPEFFECT_SCROLL, so masking with this tells whether a target would really take
// something.
constexpr uint32_t kEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
constexpr uint32_t kButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
constexpr int kQueryInterval = 50;

// The drag this process runs: targets here get its data object.
struct TActiveDrag {
  // Not owned here: DoDragDrop holds the reference for as long as this is set. Non-null also means
  // that a drag is running.
  IDataObject* data = nullptr;
  uint32_t button = 0;
};
TActiveDrag& ActiveDrag() {
  static TActiveDrag drag;
  return drag;
}

TDoDragDropHook& DoDragDropHook() {
  static TDoDragDropHook hook;
  return hook;
}

uint32_t EffectsOf(Qt::DropActions Actions) {
  uint32_t effects = 0;
  if (Actions & Qt::CopyAction) effects |= DROPEFFECT_COPY;
  if (Actions & Qt::MoveAction) effects |= DROPEFFECT_MOVE;
  if (Actions & Qt::LinkAction) effects |= DROPEFFECT_LINK;
  return effects;
}

// Bits without a Qt action, such as DROPEFFECT_SCROLL, are lost: 0x80000005 gives copy and link.
Qt::DropActions ActionsOf(uint32_t Effects) {
  Qt::DropActions actions;
  if (Effects & DROPEFFECT_COPY) actions |= Qt::CopyAction;
  if (Effects & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
  if (Effects & DROPEFFECT_LINK) actions |= Qt::LinkAction;
  return actions;
}

// A target answers one effect; of several, the least harmful.
Qt::DropAction ActionOf(uint32_t Effect) {
  if (Effect & DROPEFFECT_COPY) return Qt::CopyAction;
  if (Effect & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (Effect & DROPEFFECT_LINK) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

// The size is passed explicitly, so a NUL inside the text does not cut it short.
QByteArray Bytes(const std::string& Text) { return QByteArray(Text.data(), static_cast<qsizetype>(Text.size())); }

// Another program's drag as a data object of our formats.
IDataObject* DataObjectOf(const QMimeData& Mime) {
  // Formats that are absent add no block, so a drag with nothing usable still gives the target a
  // data object, just an empty one.
  std::vector<TMemoryDataObject::TBlock> blocks;
  const QString idListMime = QString::fromStdString(ClipboardFormatMime(ShellIdListClipboardFormat()));
  if (Mime.hasFormat(idListMime)) {
    const QByteArray block = Mime.data(idListMime);
    blocks.emplace_back(ShellIdListClipboardFormat(), std::vector<uint8_t>(block.begin(), block.end()));
  }
  if (Mime.hasFormat(QLatin1String(kUriList))) {
    const QByteArray list = Mime.data(QLatin1String(kUriList));
    const std::vector<std::string> files = LocalFilesOfUriList(list.toStdString());
    // A URI list without local files must not offer CF_HDROP, or targets would accept a drop of
    // zero files.
    if (!files.empty()) blocks.emplace_back(CF_HDROP, BuildDropFilesBlock(files));
  }
  return TMemoryDataObject::New(std::move(blocks));
}

// The source's formats as Qt's drag carries them.
QMimeData* MimeDataOf(IDataObject& Data) {
  auto* mime = new QMimeData;
  IEnumFORMATETC* formats = nullptr;
  // A source that cannot list its formats yields empty MIME data rather than null, so the caller
  // can hand the result to QDrag unchecked.
  if (FAILED(Data.EnumFormatEtc(DATADIR_GET, &formats))) return mime;
  FORMATETC format;
  while (formats->Next(1, &format, nullptr) == S_OK) {
    auto block = DataObjectBlock(&Data, format.cfFormat);
    // A format that is listed but cannot be delivered is skipped; the others still travel.
    if (!block) continue;
    if (format.cfFormat == CF_HDROP) {
      auto files = ParseDropFilesBlock(block->data(), block->size());
      if (!files) continue;
      std::string uris, text;
      for (const std::string& file : *files) {
        // Each URI ends with CRLF, while the plain text has newlines only between names: /a and /b
        // become "/a\n/b".
        uris += FileUriOfPath(file) + "\r\n";
        text += (text.empty() ? "" : "\n") + file;
      }
      mime->setData(QLatin1String(kUriList), Bytes(uris));
      mime->setData(QLatin1String("text/plain"), Bytes(text));
    } else if (const std::string type = ClipboardFormatMime(format.cfFormat); !type.empty()) {
      mime->setData(QString::fromStdString(type), QByteArray(reinterpret_cast<const char*>(block->data()),
                                                             static_cast<qsizetype>(block->size())));
    }
  }
  formats->Release();
  return mime;
}

// A target's failure (an exception included) drops nothing; the drag goes on.
template <class F>
void Ask(F&& Call, uint32_t& Effect) {
  // Overwrites whatever the target had put into Effect before it failed, so a half-finished answer
  // never counts as acceptance.
  try {
    if (FAILED(Call())) Effect = DROPEFFECT_NONE;
  } catch (...) {
    Effect = DROPEFFECT_NONE;
  }
}

bool RealDisplay() {
  // The cast fails for an application object without widgets, and the platform name is then not
  // asked for.
  return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
         QGuiApplication::platformName() != QLatin1String("offscreen");
}

class TDropBridge;
// Holds plain pointers. The widget owns its bridge as a child object, and the bridge enters itself
// when built and removes itself when destroyed.
std::map<HWND, TDropBridge*>& Registrations() {
  static std::map<HWND, TDropBridge*> bridges;
  return bridges;
}

const char kBridgeName[] = "lumora-ole-drop-target";

// Turns Qt's drag events over a window's widget into its target's calls.
class TDropBridge : public QObject {
public:
  TDropBridge(QWidget& Widget, HWND Wnd, IDropTarget* Target) : QObject(&Widget), wnd_(Wnd), target_(Target) {
    setObjectName(kBridgeName);
    target_->AddRef();
    Registrations()[wnd_] = this;
    Widget.setAcceptDrops(true);
    Widget.installEventFilter(this);
  }
  // Runs on revocation and also when the widget deletes its children, so a window that goes away
  // leaves neither a stale map entry nor an unreleased target.
  ~TDropBridge() override {
    ForgetData();
    target_->Release();
    Registrations().erase(wnd_);
  }
  IDropTarget* Target() const { return target_; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(Event);
        // An enter may follow another without a leave or drop between them; the earlier data
        // object is released before data_ is replaced.
        ForgetData();
        // Qt reports a source for any drag begun in this application, even one not started by
        // DoDragDrop. Such a drag has no recorded data object, so both conditions are needed
        // before data_ is taken from the record.
        const bool ours = drag->source() && ActiveDrag().data;
        data_ = ours ? ActiveDrag().data : DataObjectOf(*drag->mimeData());
        // data_ owns one reference in either case, which ForgetData releases. The shared object
        // needs one added; the newly built one is kept as it came.
        if (ours) data_->AddRef();
        uint32_t effect = EffectsOf(drag->possibleActions());
        Ask([&] { return target_->DragEnter(data_, KeyState(*drag, true), ScreenPoint(Watched, *drag), &effect); }, effect);
        // Accepted always, so the moves that follow come here too.
        drag->setDropAction(ActionOf(effect & EffectsOf(drag->possibleActions())));
        drag->accept();
        return true;
      }
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(Event);
        // Every call starts again from what the source allows, so a refusal at one point does not
        // carry over to the next.
        uint32_t effect = EffectsOf(drag->possibleActions());
        Ask([&] { return target_->DragOver(KeyState(*drag, true), ScreenPoint(Watched, *drag), &effect); }, effect);
        Answer(*drag, effect);
        return true;
      }
      case QEvent::DragLeave: {
        uint32_t ignored = 0;
        Ask([&] { return target_->DragLeave(); }, ignored);
        ForgetData();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(Event);
        uint32_t effect = EffectsOf(drop->possibleActions());
        // Without a data object from an earlier enter the target is not called and the drop is
        // refused.
        if (data_) Ask([&] { return target_->Drop(data_, KeyState(*drop, false), ScreenPoint(Watched, *drop), &effect); }, effect);
        else effect = DROPEFFECT_NONE;
        ForgetData();
        Answer(*drop, effect);
        return true;
      }
      default: return false;
    }
  }

private:
  static uint32_t KeyState(const QDropEvent& Event, bool Dragging) {
    auto keys = static_cast<uint32_t>(MouseKeys(Event.buttons(), Event.modifiers()));
    // By the time of a drop the button counts as released, so only modifiers remain. A target that
    // needs the button must remember it from DragEnter or DragOver.
    if (!Dragging) return keys & ~kButtons;
    // Adds the starting button whatever the event reports. Drags from other programs have no
    // source, and their keys pass unchanged.
    return Event.source() ? keys | ActiveDrag().button : keys;
  }
  static TPoint ScreenPoint(QObject* Watched, const QDropEvent& Event) {
    const QPoint p = static_cast<QWidget*>(Watched)->mapToGlobal(Event.position().toPoint());
    return TPoint{p.x(), p.y()};
  }
  static void Answer(QDropEvent& Event, uint32_t Effect) {
    // An effect the source does not allow counts as a refusal: a target answering move (2) when
    // copy and link (5) are possible gives 2 & 5 = 0, and the event is ignored.
    const Qt::DropAction action = ActionOf(Effect & EffectsOf(Event.possibleActions()));
    if (action == Qt::IgnoreAction) {
      Event.ignore();
      return;
    }
    Event.setDropAction(action);
    Event.accept();
  }
  void ForgetData() {
    if (data_) data_->Release();
    data_ = nullptr;
  }

  HWND wnd_;
  IDropTarget* target_;
  IDataObject* data_ = nullptr;
};

}  // namespace

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget) {
  if (!pDropTarget) return E_INVALIDARG;
  TControlWidget* widget = ControlWidgetOfHandle(hwnd);
  if (!widget) return DRAGDROP_E_INVALIDHWND;
  // A second registration is refused and the first target stays in place.
  if (Registrations().count(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
  // Not leaked: the constructor makes the widget its parent and enters it in the map.
  new TDropBridge(*widget, hwnd, pDropTarget);
  return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
  auto it = Registrations().find(hwnd);
  if (it == Registrations().end()) return DRAGDROP_E_NOTREGISTERED;
  // The widget is fetched before the delete, because the bridge's destructor erases the map entry
  // and leaves the iterator invalid.
  auto* widget = static_cast<QWidget*>(it->second->parent());
  delete it->second;
  widget->setAcceptDrops(false);
  return S_OK;
}

IDropTarget* RegisteredDropTarget(HWND hwnd) {
  auto it = Registrations().find(hwnd);
  return it == Registrations().end() ? nullptr : it->second->Target();
}

void SetDoDragDropHook(TDoDragDropHook NewHook) { DoDragDropHook() = std::move(NewHook); }

HRESULT PlayDragOnto(IDropTarget* Target, IDataObject* Data, uint32_t KeyState, TPoint At, uint32_t OkEffects,
                     uint32_t* Effect) {
  if (!Target || !Data || !Effect) return E_INVALIDARG;
  uint32_t effect = OkEffects;
  Ask([&] { return Target->DragEnter(Data, KeyState, At, &effect); }, effect);
  // DragEnter's answer is discarded and DragOver's decides, so a target that fails on enter can
  // still accept here.
  effect = OkEffects;
  Ask([&] { return Target->DragOver(KeyState, At, &effect); }, effect);
  // Scrolling alone is no acceptance: 0x80000000 & 7 is 0, so the target gets DragLeave and the
  // result is a cancel.
  if ((effect & kEffects) == 0) {
    Ask([&] { return Target->DragLeave(); }, effect);
    *Effect = DROPEFFECT_NONE;
    return DRAGDROP_S_CANCEL;
  }
  effect = OkEffects;
  Ask([&] { return Target->Drop(Data, KeyState & ~kButtons, At, &effect); }, effect);
  *Effect = effect & kEffects;
  return DRAGDROP_S_DROP;
}

HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, uint32_t dwOKEffects, uint32_t* pdwEffect) {
  if (!pDataObj || !pDropSource || !pdwEffect) return E_INVALIDARG;
  *pdwEffect = DROPEFFECT_NONE;
  // Comes before the display check, so a hook also works where no real drag could run. The effect
  // is already none if the hook leaves it alone.
  if (DoDragDropHook()) return DoDragDropHook()(pDataObj, pDropSource, dwOKEffects, pdwEffect);
  // One drag at a time: a nested call would overwrite the record that the running drag's targets
  // read.
  if (!RealDisplay() || ActiveDrag().data) return DRAGDROP_S_CANCEL;
  QWidget* origin = QApplication::widgetAt(QCursor::pos());
  if (!origin) origin = QApplication::activeWindow();
  if (!origin) return DRAGDROP_S_CANCEL;

  const Qt::MouseButtons held = QGuiApplication::mouseButtons();
  // With several buttons held, right wins over middle and middle over left. Left is also the
  // answer when none is held any more.
  const WPARAM button = held & Qt::RightButton ? MK_RBUTTON : (held & Qt::MiddleButton ? MK_MBUTTON : MK_LBUTTON);
  ActiveDrag() = {pDataObj, static_cast<uint32_t>(button)};
  // Keeps the object alive while the record points to it, even if the caller's side releases it
  // during the drag.
  pDataObj->AddRef();
  bool cancelled = false;
  QTimer ask;
  ask.setInterval(kQueryInterval);
  // Fires inside the event loop that exec runs. The captured locals outlive it, since the timer is
  // stopped and destroyed in this same function.
  QObject::connect(&ask, &QTimer::timeout, [&] {
    const auto keys = static_cast<uint32_t>(
        MouseKeys(QGuiApplication::mouseButtons(), QGuiApplication::queryKeyboardModifiers()));
    // The flag keeps the source from being asked again after it gave up, while exec is still
    // returning.
    if (!cancelled && pDropSource->QueryContinueDrag(false, keys) == DRAGDROP_S_CANCEL) {
      cancelled = true;
      QDrag::cancel();
    }
  });
  auto* drag = new QDrag(origin);
  drag->setMimeData(MimeDataOf(*pDataObj));
  ask.start();
  const Qt::DropAction action =
      drag->exec(ActionsOf(dwOKEffects), dwOKEffects & DROPEFFECT_MOVE ? Qt::MoveAction : Qt::CopyAction);
  ask.stop();
  ActiveDrag() = {};
  pDataObj->Release();
  // A cancel by the source wins over whatever action Qt reports.
  if (cancelled || action == Qt::IgnoreAction) return DRAGDROP_S_CANCEL;
  *pdwEffect = EffectsOf(action) & dwOKEffects;
  return DRAGDROP_S_DROP;
}

/*
 * Receives file drops from Qt and hands them to windows as a posted message with a handle. An
 * event filter on the accepting widget parses the URI list, stores the names and drop point in a
 * process-wide table under a new handle, and posts that handle. The query functions read the table
 * later, and the entry stays until DragFinish erases it, so a receiver must finish each handle it
 * gets.
 */
#include "platform/gui/system/dropfiles.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/core/fileuri.h"
#include "platform/gui/system/windowwidget.h"
#include "platform/gui/window/control.h"
#include "platform/gui/window/controlwidget.h"
#include "platform/gui/window/messageloop.h"

namespace {

struct TDropRecord {
  std::vector<std::string> Names;
  TPoint Point;
  // Stays false when the widget has no control to convert the point for.
  bool InClient = false;
};

std::map<HDROP, TDropRecord>& Drops() {
  static std::map<HDROP, TDropRecord> drops;
  return drops;
}

const TDropRecord* Find(HDROP Drop) {
  auto it = Drops().find(Drop);
  return it == Drops().end() ? nullptr : &it->second;
}

const char kTargetName[] = "lumora-drop-target";

// Turns drops of local files into WM_DROPFILES for the control's window.
class TDropTarget : public QObject {
public:
  TDropTarget(QWidget& Widget, HWND Wnd) : QObject(&Widget), wnd_(Wnd) { setObjectName(kTargetName); }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(Event);
        // Returning false leaves a drag without local files to the widget's own handling.
        if (Names(*drag).empty()) return false;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(Event);
        TDropRecord record{Names(*drop), {}, false};
        if (record.Names.empty()) return false;
        auto* widget = static_cast<TControlWidget*>(Watched);
        if (TControl* control = widget->Control()) {
          const QPoint global = widget->mapToGlobal(drop->position().toPoint());
          record.Point = control->ScreenToClient(TPoint{global.x(), global.y()});
          record.InClient = PtInRect(control->ClientRect(), record.Point);
        }
        // Handles are counted up from here and not reused after DragFinish; the first is
        // 0x4D000001.
        static HDROP next = 0x4D000000;
        const HDROP handle = ++next;
        // Stored before posting, so the names are there whenever the message is handled. If
        // posting fails, nobody would ever finish the handle, so the entry is removed at once.
        Drops()[handle] = std::move(record);
        if (!PostMessage(wnd_, WM_DROPFILES, handle, 0)) Drops().erase(handle);
        drop->acceptProposedAction();
        return true;
      }
      default: return false;
    }
  }

private:
  static std::vector<std::string> Names(const QDropEvent& Event) {
    const QMimeData* data = Event.mimeData();
    if (!data || !data->hasFormat("text/uri-list")) return {};
    const QByteArray list = data->data("text/uri-list");
    return LocalFilesOfUriList(std::string(list.constData(), static_cast<size_t>(list.size())));
  }

  HWND wnd_;
};

}  // namespace

std::vector<std::string> LocalFilesOfUriList(const std::string& UriList) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start < UriList.size()) {
    size_t end = UriList.find('\n', start);
    if (end == std::string::npos) end = UriList.size();
    std::string line = UriList.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Entries that do not name a local file are dropped silently, so the result can be shorter
    // than the list.
    if (auto name = LocalPathOfFileUri(line)) names.push_back(std::move(*name));
  }
  return names;
}

void DragAcceptFiles(HWND Wnd, bool Accept) {
  TControlWidget* widget = ControlWidgetOfHandle(Wnd);
  if (!widget) return;
  // Removes an earlier filter first, so repeated calls leave at most one. Only direct children are
  // searched, because a nested control may have a filter of its own. Deleting null does nothing.
  delete widget->findChild<TDropTarget*>(kTargetName, Qt::FindDirectChildrenOnly);
  widget->setAcceptDrops(Accept);
  if (Accept) widget->installEventFilter(new TDropTarget(*widget, Wnd));
}

UINT DragQueryFile(HDROP Drop, UINT Index, char* Buffer, UINT Size) {
  const TDropRecord* record = Find(Drop);
  if (!record) return 0;
  if (Index == 0xFFFFFFFFu) return static_cast<UINT>(record->Names.size());
  if (Index >= record->Names.size()) return 0;
  const std::string& name = record->Names[Index];
  if (!Buffer) return static_cast<UINT>(name.size());
  // Must come before the subtraction below, where a Size of 0 would wrap around to a huge count.
  if (Size == 0) return 0;
  // Cuts by bytes, so a multibyte character can be split. For "report.txt" and Size 5, 4 bytes are
  // copied, the buffer holds "repo" and the answer is 4.
  const size_t copied = std::min<size_t>(name.size(), Size - 1);
  std::memcpy(Buffer, name.data(), copied);
  Buffer[copied] = '\0';
  return static_cast<UINT>(copied);
}

std::string DragQueryFileName(HDROP Drop, UINT Index) {
  const TDropRecord* record = Find(Drop);
  return record && Index < record->Names.size() ? record->Names[Index] : std::string();
}

bool DragQueryPoint(HDROP Drop, TPoint& Point) {
  const TDropRecord* record = Find(Drop);
  if (!record) return false;
  // Set even when the answer is false because the drop lay outside the client area; left untouched
  // only for an unknown handle.
  Point = record->Point;
  return record->InClient;
}

// Erasing an unknown or already finished handle does nothing.
void DragFinish(HDROP Drop) { Drops().erase(Drop); }

#include "platform/gui/system/dropfiles.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/gui/window/control.h"
#include "platform/gui/window/controlwidget.h"
#include "platform/gui/window/messageloop.h"

namespace {

struct TDropRecord {
  std::vector<std::string> Names;
  TPoint Point;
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

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(const std::string& Text) {
  std::string bytes;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '%' && i + 2 < Text.size() && HexValue(Text[i + 1]) >= 0 && HexValue(Text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexValue(Text[i + 1]) * 16 + HexValue(Text[i + 2]));
      i += 2;
    } else {
      bytes += Text[i];
    }
  }
  return bytes;
}

bool LocalHost(const std::string& Host) {
  if (Host.empty() || Host == "localhost") return true;
  char name[256] = {};
  return gethostname(name, sizeof name - 1) == 0 && Host == name;
}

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
        static HDROP next = 0x4D000000;
        const HDROP handle = ++next;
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

TControlWidget* WidgetOf(HWND Wnd) {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* cw = dynamic_cast<TControlWidget*>(w))
      if (auto* control = dynamic_cast<TWinControl*>(cw->Control()); control && control->HandleAllocated() && control->Handle() == Wnd)
        return cw;
  return nullptr;
}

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
    if (line.empty() || line[0] == '#' || line.compare(0, 5, "file:") != 0) continue;
    std::string rest = line.substr(5);
    // file:///path, file://host/path or file:/path
    if (rest.compare(0, 2, "//") == 0) {
      const size_t slash = rest.find('/', 2);
      if (slash == std::string::npos || !LocalHost(rest.substr(2, slash - 2))) continue;
      rest = rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/') continue;
    // A query or fragment is no part of a file's name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    const std::string name = PercentDecoded(rest);
    if (name.find('\0') == std::string::npos) names.push_back(name);
  }
  return names;
}

void DragAcceptFiles(HWND Wnd, bool Accept) {
  TControlWidget* widget = WidgetOf(Wnd);
  if (!widget) return;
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
  if (Size == 0) return 0;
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
  Point = record->Point;
  return record->InClient;
}

void DragFinish(HDROP Drop) { Drops().erase(Drop); }

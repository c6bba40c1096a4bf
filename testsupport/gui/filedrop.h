#pragma once
// Files dragged from another program onto a widget, delivered as Qt does:
// the drag enters, then drops its text/uri-list.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

#include <string>

namespace testsupport {

inline void DropUriList(QWidget& Target, const std::string& UriList) {
  QMimeData data;
  data.setData("text/uri-list", QByteArray::fromStdString(UriList));
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Target, &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Target, &drop);
}

}  // namespace testsupport

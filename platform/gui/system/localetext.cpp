/*
 * Converts epoch seconds to local time and formats it with the default QLocale; an invalid date
 * gives nullopt.
 */
#include "platform/gui/system/localetext.h"

#include <QDateTime>
#include <QLocale>

std::optional<std::string> LocaleDateTimeText(int64_t SecondsSinceEpoch) {
  const QDateTime local = QDateTime::fromSecsSinceEpoch(SecondsSinceEpoch);
  if (!local.isValid()) return std::nullopt;
  return QLocale().toString(local, QLocale::ShortFormat).toStdString();
}
